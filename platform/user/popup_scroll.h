// Which rows a popup menu shows when it is taller than the work area of its
// screen: the popup then fits the area, with a scroll arrow at its top and its
// bottom between which whole rows are shown. Plain arithmetic, in pixels of
// the popup.
#pragma once

#include <optional>
#include <vector>

#include "platform/native/popup_menu.h"

namespace platform {

class PopupScroll {
public:
    static constexpr int kArrowHeight = 16;
    static constexpr int kNoRow = -1;

    struct Span {
        int top = 0;
        int height = 0;
    };
    using Arrow = native::ScrollArrow;

    // The rows' heights in order, the border above and below them, and the
    // height of the work area.
    PopupScroll(std::vector<int> rowHeights, int border, int available);

    int height() const { return m_height; }
    bool scrolls() const { return m_scrolls; }
    int first() const { return m_first; }
    int last() const;  // the last row shown
    bool canScrollUp() const { return m_first > 0; }
    bool canScrollDown() const { return m_first < m_maxFirst; }

    // Moves the shown rows by `rows` (negative: up), as far as they go; false
    // when nothing moved.
    bool scrollBy(int rows);
    // Scrolls just enough to show the row whole.
    void ensureVisible(int row);

    // Where a row is drawn; nothing while it is scrolled out of sight.
    std::optional<Span> rowSpan(int row) const;
    // The row at a height of the popup; kNoRow on an arrow, a border or past the rows.
    int rowAt(int y) const;
    Arrow arrowAt(int y) const;

private:
    // The first row from which the rest fit.
    int lastFirst() const;
    int rowsTop() const { return m_border + (m_scrolls ? kArrowHeight : 0); }
    int rowsBottom() const { return m_height - m_border - (m_scrolls ? kArrowHeight : 0); }

    std::vector<int> m_heights;
    int m_border;
    int m_height = 0;
    bool m_scrolls = false;
    int m_first = 0;
    int m_maxFirst = 0;
};

}  // namespace platform
