#include "platform/user/menu_level.h"

#include <algorithm>

namespace platform {

using native::KeyName;
using native::PopupAction;
using native::PopupItem;
using native::ScrollArrow;

std::unique_ptr<MenuLevel> MenuLevel::Root(std::vector<PopupItem> items, TextMeasure measure) {
    auto tree = std::make_shared<const std::vector<PopupItem>>(std::move(items));
    return std::unique_ptr<MenuLevel>(new MenuLevel(tree, *tree, false, std::move(measure)));
}

MenuLevel::MenuLevel(std::shared_ptr<const std::vector<PopupItem>> tree, const std::vector<PopupItem>& items,
                     bool submenu, TextMeasure measure)
    : m_tree(std::move(tree)), m_items(items), m_submenu(submenu), m_measure(std::move(measure)) {
    int width = 0;
    for (int row = 0; row < static_cast<int>(m_items.size()); ++row) {
        m_heights.push_back(rowHeight(row));
        if (selectable(row)) width = std::max(width, contentWidth(row));
    }
    m_width = kBorder + kCheckColumn + width + kArrowColumn + kBorder;
    Fit(1 << 20);
}

int MenuLevel::rowHeight(int row) const {
    if (!selectable(row)) return kSeparatorHeight;
    return std::max(item(row).picture.empty() ? kTextRowHeight : item(row).pictureHeight, kCheckColumn) + 2;
}

int MenuLevel::contentWidth(int row) const {
    return item(row).picture.empty() ? m_measure(item(row).text) + 8 : item(row).pictureWidth;
}

SIZE MenuLevel::Fit(int availableHeight) {
    m_scroll.emplace(m_heights, kBorder, availableHeight);
    return SIZE{m_width, m_scroll->height()};
}

std::optional<native::PopupRowPlace> MenuLevel::RowPlace(int row) const {
    const std::optional<PopupScroll::Span> span = m_scroll->rowSpan(row);
    if (!span) return std::nullopt;
    const RECT whole{kBorder, span->top, m_width - kBorder, span->top + span->height};
    const bool text = item(row).picture.empty();
    const int contentHeight = text ? kTextRowHeight : item(row).pictureHeight;
    const int contentWidth = text ? whole.right - whole.left - kCheckColumn - kArrowColumn : item(row).pictureWidth;
    const POINT content{whole.left + kCheckColumn, whole.top + (span->height - contentHeight) / 2};
    return native::PopupRowPlace{whole,
                                 {content.x, content.y, content.x + contentWidth, content.y + contentHeight},
                                 {whole.left, whole.top, whole.left + kCheckColumn, whole.bottom},
                                 {whole.right - kArrowColumn, whole.top, whole.right, whole.bottom}};
}

bool MenuLevel::CanScroll(ScrollArrow arrow) const {
    return arrow == ScrollArrow::Up ? m_scroll->canScrollUp() : m_scroll->canScrollDown();
}

RECT MenuLevel::ArrowPlace(ScrollArrow arrow) const {
    const int top = arrow == ScrollArrow::Up ? kBorder : m_scroll->height() - kBorder - PopupScroll::kArrowHeight;
    return RECT{kBorder, top, m_width - kBorder, top + PopupScroll::kArrowHeight};
}

ScrollArrow MenuLevel::ArrowAt(POINT point) const { return m_scroll->arrowAt(point.y); }

int MenuLevel::RowAt(POINT point) const {
    if (point.x < kBorder || point.x >= m_width - kBorder) return kNoRow;
    const int row = m_scroll->rowAt(point.y);
    return row != kNoRow && selectable(row) ? row : kNoRow;
}

int MenuLevel::step(int from, int by) const {
    const int count = static_cast<int>(m_items.size());
    int row = from == kNoRow ? (by > 0 ? -1 : count) : from;
    for (int tries = 0; tries < count; ++tries) {
        row = (row + by + count) % count;
        if (selectable(row)) return row;
    }
    return kNoRow;
}

bool MenuLevel::setHighlight(int row) {
    if (row == m_highlight) return false;
    m_highlight = row;
    if (row != kNoRow) m_scroll->ensureVisible(row);
    return true;
}

bool MenuLevel::HighlightsSubmenu() const {
    return m_highlight != kNoRow && item(m_highlight).kind == PopupItem::Kind::Submenu;
}

UINT MenuLevel::HighlightedId() const { return m_highlight == kNoRow ? 0 : item(m_highlight).id; }

// A submenu opens with its first item highlighted when the keyboard opens it.
PopupAction MenuLevel::activate(bool byKeyboard) const {
    if (m_highlight == kNoRow) return PopupAction::None;
    if (HighlightsSubmenu()) return byKeyboard ? PopupAction::OpenSubmenuAtFirst : PopupAction::OpenSubmenu;
    return PopupAction::Choose;
}

PopupAction MenuLevel::Key(KeyName key) {
    const auto moved = [this](int row) { return setHighlight(row) ? PopupAction::Repaint : PopupAction::None; };
    switch (key) {
    case KeyName::Down: return moved(step(m_highlight, +1));
    case KeyName::Up: return moved(step(m_highlight, -1));
    case KeyName::Home: return moved(step(kNoRow, +1));
    case KeyName::End: return moved(step(kNoRow, -1));
    case KeyName::Right: return HighlightsSubmenu() ? PopupAction::OpenSubmenuAtFirst : PopupAction::None;
    case KeyName::Enter: return activate(true);
    case KeyName::Left: return m_submenu ? PopupAction::Close : PopupAction::None;
    case KeyName::Escape: return PopupAction::Close;
    default: return PopupAction::None;
    }
}

PopupAction MenuLevel::PointerAt(POINT point) {
    const int row = RowAt(point);
    if (row == kNoRow) return PopupAction::None;
    return setHighlight(row) ? PopupAction::Repaint : PopupAction::None;
}

// Only the left button chooses, which the driver alone tells of.
PopupAction MenuLevel::Released(POINT point) {
    const int row = RowAt(point);
    if (row == kNoRow) return PopupAction::None;
    setHighlight(row);
    return activate(false);
}

std::unique_ptr<native::PopupLevelRules> MenuLevel::Submenu() const {
    if (!HighlightsSubmenu()) return nullptr;
    return std::unique_ptr<MenuLevel>(new MenuLevel(m_tree, item(m_highlight).submenu, true, m_measure));
}

// Beside the row, its first row level with this one's; flipped, it ends at
// this level's left edge and at the row's bottom.
native::PopupAnchor MenuLevel::SubmenuAnchor() const {
    const RECT row = m_highlight == kNoRow ? RECT{} : RowPlace(m_highlight).value_or(native::PopupRowPlace{}).row;
    return native::PopupAnchor{POINT{m_width - kBorder, row.top - kBorder}, POINT{kBorder, row.bottom + kBorder}};
}

}  // namespace platform
