/*
 * Turns row heights and the available height into a window of whole rows. The constructor fixes
 * the popup's height, whether it scrolls and how far; after that only the first shown row changes.
 * The last row, the row places and the hit tests are worked out from it on demand, so they agree
 * without stored copies.
 */
#include "platform/user/popup_scroll.h"

#include <algorithm>
#include <numeric>

namespace platform {

PopupScroll::PopupScroll(std::vector<int> rowHeights, int border, int available)
    : m_heights(std::move(rowHeights)), m_border(border) {
    const int content = std::accumulate(m_heights.begin(), m_heights.end(), 0) + 2 * border;
    m_scrolls = content > available;
    m_height = m_scrolls ? available : content;
    // Must come last: lastFirst() uses rowsTop() and rowsBottom(), which read m_scrolls and
    // m_height.
    m_maxFirst = m_scrolls ? lastFirst() : 0;
}

// Fills the room from the bottom row upwards. Five rows of 20 with border 3 and 80 available need
// 106, so the popup scrolls; 80 - 2 * (3 + 16) leaves 42, two rows fit, and the result is 3.
int PopupScroll::lastFirst() const {
    int room = rowsBottom() - rowsTop();
    int row = static_cast<int>(m_heights.size());
    while (row > 0 && room >= m_heights[static_cast<std::size_t>(row - 1)])
        room -= m_heights[static_cast<std::size_t>(--row)];
    return row;
}

int PopupScroll::last() const {
    int y = rowsTop();
    int row = m_first;
    while (row < static_cast<int>(m_heights.size()) && y + m_heights[static_cast<std::size_t>(row)] <= rowsBottom())
        y += m_heights[static_cast<std::size_t>(row++)];
    return row - 1;  // before the first when even it does not fit
}

bool PopupScroll::scrollBy(int rows) {
    const int before = m_first;
    m_first = std::clamp(m_first + rows, 0, m_maxFirst);
    return m_first != before;
}

void PopupScroll::ensureVisible(int row) {
    if (row < m_first) m_first = row;
    while (row > last() && m_first < m_maxFirst) ++m_first;
}

std::optional<PopupScroll::Span> PopupScroll::rowSpan(int row) const {
    if (row < m_first || row > last()) return std::nullopt;
    int y = rowsTop();
    for (int i = m_first; i < row; ++i) y += m_heights[static_cast<std::size_t>(i)];
    return Span{y, m_heights[static_cast<std::size_t>(row)]};
}

int PopupScroll::rowAt(int y) const {
    if (y < rowsTop()) return kNoRow;
    int top = rowsTop();
    for (int row = m_first; row <= last(); ++row) {
        const int bottom = top + m_heights[static_cast<std::size_t>(row)];
        if (y < bottom) return row;
        top = bottom;
    }
    return kNoRow;
}

PopupScroll::Arrow PopupScroll::arrowAt(int y) const {
    if (!m_scrolls) return Arrow::None;
    if (y >= m_border && y < rowsTop()) return Arrow::Up;
    if (y >= rowsBottom() && y < m_height - m_border) return Arrow::Down;
    return Arrow::None;
}

}  // namespace platform
