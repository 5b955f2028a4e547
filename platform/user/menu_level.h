// One open level of a popup menu as the window manager lays it out and
// steers it: each row's place (a check-mark column, the picture or the text,
// a submenu arrow's column, separators thinner), which row a point hits, the
// scrolling of a level taller than the work area, and what the keys, the
// pointer and a click do. The driver shows the level and paints it where this
// says.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/native/popup_menu.h"
#include "platform/user/popup_scroll.h"

namespace platform {

class MenuLevel final : public native::PopupLevelRules {
public:
    static constexpr int kBorder = 3;
    static constexpr int kCheckColumn = 18;
    static constexpr int kArrowColumn = 14;
    static constexpr int kSeparatorHeight = 7;
    static constexpr int kTextRowHeight = 20;
    static constexpr int kNoRow = PopupScroll::kNoRow;

    // The advance of a text in the menu's font.
    using TextMeasure = std::function<int(const std::string& utf8)>;

    // The top level of a menu of these items.
    static std::unique_ptr<MenuLevel> Root(std::vector<native::PopupItem> items,
                                           TextMeasure measure = native::MenuTextWidth);

    const std::vector<native::PopupItem>& Items() const override { return m_items; }
    SIZE Fit(int availableHeight) override;
    int Highlighted() const override { return m_highlight; }
    int FirstShown() const override { return m_scroll->first(); }
    int LastShown() const override { return m_scroll->last(); }
    std::optional<native::PopupRowPlace> RowPlace(int row) const override;
    bool Scrolls() const override { return m_scroll->scrolls(); }
    bool CanScroll(native::ScrollArrow arrow) const override;
    RECT ArrowPlace(native::ScrollArrow arrow) const override;
    native::ScrollArrow ArrowAt(POINT point) const override;
    bool ScrollBy(int rows) override { return m_scroll->scrollBy(rows); }
    native::PopupAction Key(native::KeyName key) override;
    native::PopupAction PointerAt(POINT point) override;
    native::PopupAction Released(POINT point) override;
    void HighlightFirst() override { setHighlight(step(kNoRow, +1)); }
    bool HighlightsSubmenu() const override;
    UINT HighlightedId() const override;
    std::unique_ptr<native::PopupLevelRules> Submenu() const override;
    native::PopupAnchor SubmenuAnchor() const override;

    // The selectable row at a point of the level; kNoRow elsewhere.
    int RowAt(POINT point) const;

private:
    MenuLevel(std::shared_ptr<const std::vector<native::PopupItem>> tree, const std::vector<native::PopupItem>& items,
              bool submenu, TextMeasure measure);

    const native::PopupItem& item(int row) const { return m_items[static_cast<std::size_t>(row)]; }
    bool selectable(int row) const { return item(row).kind != native::PopupItem::Kind::Separator; }
    int rowHeight(int row) const;
    int contentWidth(int row) const;
    // The next selectable row from `from` in direction `by`, wrapping round.
    int step(int from, int by) const;
    bool setHighlight(int row);
    native::PopupAction activate(bool byKeyboard) const;

    // Every level's items live in the top level's tree.
    std::shared_ptr<const std::vector<native::PopupItem>> m_tree;
    const std::vector<native::PopupItem>& m_items;
    bool m_submenu;
    TextMeasure m_measure;
    std::vector<int> m_heights;
    int m_width = 0;
    std::optional<PopupScroll> m_scroll;  // laid out by Fit
    int m_highlight = kNoRow;
};

}  // namespace platform
