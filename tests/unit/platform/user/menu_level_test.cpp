// A popup menu's level as the window manager lays it out and steers it: the
// rows' places, which row a point hits, and what the keys and a click do.
#include "platform/user/menu_level.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::MenuLevel;
using platform::native::KeyName;
using platform::native::PopupAction;
using platform::native::PopupItem;
using platform::native::ScrollArrow;

// Exercises one menu level without a window or a font. Root takes the items and a function that
// measures text, and from these the level works out its row places, which RowPlace, RowAt and
// SubmenuAnchor report. Key, PointerAt and Released change the highlight and return a PopupAction
// that tells the owner what to do next; the level does not open, close or choose anything itself.
// Fit limits the height, after which rows may scroll out of sight. Many of the tests share the
// five rows of sample.
constexpr int kNone = MenuLevel::kNoRow;
// One fixed advance for each character keeps the expected widths computable by hand: "Close" is 5
// * 7 = 35.
constexpr int kCharWidth = 7;

PopupItem command(UINT id, std::string text) {
    PopupItem item;
    item.id = id;
    item.text = std::move(text);
    return item;
}

PopupItem separator() {
    PopupItem item;
    item.kind = PopupItem::Kind::Separator;
    return item;
}

// The id is 0 because the row opens a level instead of giving a command; the kind is what marks it
// as a submenu.
PopupItem submenu(std::string text, std::vector<PopupItem> items) {
    PopupItem item = command(0, std::move(text));
    item.kind = PopupItem::Kind::Submenu;
    item.submenu = std::move(items);
    return item;
}

// The pixel vector must hold exactly width * height entries to agree with the two sizes stored
// beside it. The text stays empty, so the picture alone is the row's content.
PopupItem picture(UINT id, int width, int height) {
    PopupItem item = command(id, "");
    item.picture.assign(static_cast<std::size_t>(width * height), 0x00FF00u);
    item.pictureWidth = width;
    item.pictureHeight = height;
    return item;
}

// Rows: 0 "Open", 1 separator, 2 "More" (a submenu), 3 "Close", 4 separator.
std::unique_ptr<MenuLevel> sample() {
    return MenuLevel::Root(
        {command(11, "Open"), separator(), submenu("More", {command(21, "One"), separator(), command(22, "Two")}),
         command(12, "Close"), separator()},
        [](const std::string& text) { return static_cast<int>(text.size()) * kCharWidth; });
}

POINT middleOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Highlights the row as the pointer resting on it does.
void highlight(MenuLevel& level, int row) {
    // A fresh level has nothing highlighted, so kNone needs no step.
    if (row == kNone) return;
    // The row must be in sight, since RowPlace is empty for one scrolled away, and must not be a
    // separator, which the pointer cannot highlight.
    level.PointerAt(middleOf(level.RowPlace(row)->row));
    ASSERT_EQ(level.Highlighted(), row);
}

// One key press: the row highlighted before it, the row highlighted after it and the action
// returned. kNone in either row field stands for no highlight.
struct KeyCase {
    const char* name;
    int from;
    KeyName key;
    int highlighted;
    PopupAction action;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class MenuLevelKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MenuLevelKeys, MoveTheHighlightOverSeparatorsOrSayWhatTheMenuDoes) {
    const KeyCase& c = GetParam();
    const auto level = sample();
    highlight(*level, c.from);
    // The key runs before the highlight is read, since it may move it. Actions such as Close or
    // OpenSubmenuAtFirst leave the highlight where it was.
    EXPECT_EQ(level->Key(c.key), c.action);
    EXPECT_EQ(level->Highlighted(), c.highlighted);
}

// Movement wraps and passes over separators in the same step: Down from row 3 skips row 4 and
// lands on 0, and Up from no highlight starts at the end, skips row 4 and lands on 3. A key that
// leaves the highlight in place, such as Home on row 0, returns None, so nothing is repainted.
INSTANTIATE_TEST_SUITE_P(
    Menu, MenuLevelKeys,
    ::testing::Values(
        KeyCase{"DownFromNoneHighlightsTheFirst", kNone, KeyName::Down, 0, PopupAction::Repaint},
        KeyCase{"UpFromNoneHighlightsTheLastNotTheSeparator", kNone, KeyName::Up, 3, PopupAction::Repaint},
        KeyCase{"DownSkipsTheSeparator", 0, KeyName::Down, 2, PopupAction::Repaint},
        KeyCase{"UpSkipsTheSeparator", 2, KeyName::Up, 0, PopupAction::Repaint},
        KeyCase{"DownFromTheLastWrapsToTheFirst", 3, KeyName::Down, 0, PopupAction::Repaint},
        KeyCase{"UpFromTheFirstWrapsToTheLast", 0, KeyName::Up, 3, PopupAction::Repaint},
        KeyCase{"HomeGoesToTheFirst", 3, KeyName::Home, 0, PopupAction::Repaint},
        KeyCase{"EndGoesToTheLast", 0, KeyName::End, 3, PopupAction::Repaint},
        KeyCase{"HomeOnTheFirstChangesNothing", 0, KeyName::Home, 0, PopupAction::None},
        KeyCase{"RightOnASubmenuOpensItAtItsFirst", 2, KeyName::Right, 2, PopupAction::OpenSubmenuAtFirst},
        KeyCase{"RightOnACommandDoesNothing", 0, KeyName::Right, 0, PopupAction::None},
        KeyCase{"EnterOnASubmenuOpensItAtItsFirst", 2, KeyName::Enter, 2, PopupAction::OpenSubmenuAtFirst},
        KeyCase{"EnterOnACommandChoosesIt", 3, KeyName::Enter, 3, PopupAction::Choose},
        KeyCase{"EnterWithNothingHighlightedDoesNothing", kNone, KeyName::Enter, kNone, PopupAction::None},
        KeyCase{"LeftOnTheTopLevelKeepsItOpen", 0, KeyName::Left, 0, PopupAction::None},
        KeyCase{"EscClosesTheTopLevel", 0, KeyName::Escape, 0, PopupAction::Close},
        KeyCase{"ALetterDoesNothing", 0, KeyName::Letter, 0, PopupAction::None}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(MenuLevel, ASubmenuHoldsItsItemsAndLeftOrEscClosesIt) {
    const auto level = sample();
    highlight(*level, 2);
    ASSERT_TRUE(level->HighlightsSubmenu());
    // Submenu builds the level for the highlighted row, so row 2 has to be highlighted first; on a
    // command it returns null.
    auto inner = level->Submenu();
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->Items().size(), 3u);
    EXPECT_EQ(inner->Items()[2].id, 22u);
    // Left closes an inner level, while on the root it returns None. Close is only an answer to
    // the owner, so the level stays usable for the calls below.
    EXPECT_EQ(inner->Key(KeyName::Left), PopupAction::Close);
    EXPECT_EQ(inner->Key(KeyName::Escape), PopupAction::Close);
    inner->HighlightFirst();
    EXPECT_EQ(inner->Highlighted(), 0);
    // Row 1 is the separator, so Down goes from row 0 to row 2, whose id is 22.
    EXPECT_EQ(inner->Key(KeyName::Down), PopupAction::Repaint);
    EXPECT_EQ(inner->HighlightedId(), 22u) << "the separator is skipped";
    highlight(*level, 0);
    EXPECT_EQ(level->Submenu(), nullptr) << "a command opens nothing";
}

// Border, check column, the widest content (a text's advance and 8, or a
// picture), the arrow column, border; rows of text 22 high, separators 7.
TEST(MenuLevel, RowsLieBetweenTheBordersWithTheirColumns) {
    const auto level = MenuLevel::Root({command(1, "Wide text"), separator(), picture(2, 40, 30)},
                                       [](const std::string& text) { return static_cast<int>(text.size()) * 7; });
    // The nine letters need 63 + 8 = 71, more than the picture's 40, so the text sets the content
    // column and the whole width is 109.
    const int width = 3 + 18 + (9 * 7 + 8) + 14 + 3;
    const SIZE size = level->Fit(1024);
    EXPECT_EQ(size.cx, width);
    // A picture's row is its height and 2, here 30 + 2 = 32, which makes the level 67 high.
    EXPECT_EQ(size.cy, 3 + 22 + 7 + 32 + 3);
    const auto text = level->RowPlace(0).value();
    EXPECT_EQ(text.row.left, 3);
    EXPECT_EQ(text.row.top, 3);
    EXPECT_EQ(text.row.right, width - 3);
    // Bottom edges are exclusive: the row covers 3 to 24, and the next one starts at 25.
    EXPECT_EQ(text.row.bottom, 25);
    EXPECT_EQ(text.check.right - text.check.left, 18);
    EXPECT_EQ(text.arrow.left, width - 3 - 14);
    EXPECT_EQ(text.content.left, 3 + 18);
    EXPECT_EQ(text.content.right, width - 3 - 14);
    EXPECT_EQ(text.content.bottom - text.content.top, 20);
    const auto pictured = level->RowPlace(2).value();
    EXPECT_EQ(pictured.row.top, 3 + 22 + 7);
    EXPECT_EQ(pictured.content.top, pictured.row.top + 1) << "centred in its row";
    // The picture keeps its own 40 by 30 and is not stretched to the 71 of the content column.
    EXPECT_EQ(pictured.content.right - pictured.content.left, 40);
    EXPECT_EQ(pictured.content.bottom - pictured.content.top, 30);
}

// A point in the level's own coordinates and the row expected there; kNone stands for borders,
// separators and points outside the rows.
struct HitCase {
    const char* name;
    POINT point;
    int row;
};

void PrintTo(const HitCase& c, std::ostream* out) { *out << c.name; }

class MenuLevelHits : public ::testing::TestWithParam<HitCase> {};

// No Fit call comes before the question, so a level must know its places as soon as Root has made
// it.
TEST_P(MenuLevelHits, FindTheSelectableRowUnderAPoint) { EXPECT_EQ(sample()->RowAt(GetParam().point), GetParam().row); }

// The sample is 3 + 18 + 5 * 7 + 8 + 14 + 3 = 81 wide; its rows start at 3, 25, 32, 54, 76.
INSTANTIATE_TEST_SUITE_P(
    Menu, MenuLevelHits,
    ::testing::Values(HitCase{"TheFirstRowsTopLeft", {3, 3}, 0}, HitCase{"TheFirstRowsBottomRight", {77, 24}, 0},
                      HitCase{"TheTopBorder", {40, 2}, kNone}, HitCase{"TheLeftBorder", {2, 10}, kNone},
                      HitCase{"TheRightBorder", {78, 10}, kNone}, HitCase{"ASeparator", {40, 28}, kNone},
                      HitCase{"TheSubmenuRow", {40, 32}, 2}, HitCase{"TheLastCommand", {40, 75}, 3},
                      HitCase{"TheTrailingSeparator", {40, 80}, kNone}, HitCase{"PastTheRows", {40, 90}, kNone}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

TEST(MenuLevel, AClickChoosesACommandAndOpensASubmenuWithNothingHighlighted) {
    const auto level = sample();
    // No pointer motion comes first, so Released has to find and highlight the row by itself. The
    // separator covers 25 to 31, "More" 32 to 53 and "Close" 54 to 75.
    EXPECT_EQ(level->Released(POINT{40, 28}), PopupAction::None) << "on the separator";
    // A click opens the submenu with plain OpenSubmenu, while Right and Enter ask for
    // OpenSubmenuAtFirst, which also highlights its first row.
    EXPECT_EQ(level->Released(POINT{40, 40}), PopupAction::OpenSubmenu);
    EXPECT_EQ(level->Highlighted(), 2);
    EXPECT_EQ(level->Released(POINT{40, 60}), PopupAction::Choose);
    EXPECT_EQ(level->HighlightedId(), 12u);
}

TEST(MenuLevel, ThePointerHighlightsOnlyAnotherRow) {
    const auto level = sample();
    // Repaint is returned only when the highlight changes, so motion within one row costs no
    // drawing. Over the separator the last row stays highlighted.
    EXPECT_EQ(level->PointerAt(POINT{40, 10}), PopupAction::Repaint);
    EXPECT_EQ(level->PointerAt(POINT{40, 12}), PopupAction::None) << "the same row";
    EXPECT_EQ(level->PointerAt(POINT{40, 28}), PopupAction::None) << "a separator keeps the highlight";
    EXPECT_EQ(level->Highlighted(), 0);
}

// Beside the row, level with it inside the border; flipped, ending at the
// level's left edge and the row's bottom.
TEST(MenuLevel, ASubmenuOpensBesideItsRow) {
    const auto level = sample();
    highlight(*level, 2);
    const RECT row = level->RowPlace(2)->row;
    const auto anchor = level->SubmenuAnchor();
    EXPECT_EQ(anchor.at.x, 81 - 3);
    // Row 2 starts at 32, so the anchor is 29: the submenu's own border of 3 then brings its first
    // row level with this one.
    EXPECT_EQ(anchor.at.y, row.top - 3);
    EXPECT_EQ(anchor.flip.x, 3);
    // Flipped, the level ends at 54 + 3 = 57, so that its last row, above the border, ends with
    // this row at 54.
    EXPECT_EQ(anchor.flip.y, row.bottom + 3);
}

TEST(MenuLevel, ALevelTallerThanTheWorkAreaScrollsTheHighlightIntoSight) {
    std::vector<PopupItem> items;
    // Ids start at 1 and rows at 0, so row 99 holds id 100.
    for (UINT id = 1; id <= 100; ++id) items.push_back(command(id, "Character"));
    const auto level = MenuLevel::Root(items, [](const std::string&) { return 50; });
    // All the rows would need 100 * 22 + 6 = 2206, so the height is held at the limit and the
    // level scrolls.
    EXPECT_EQ(level->Fit(1024).cy, 1024);
    ASSERT_TRUE(level->Scrolls());
    EXPECT_FALSE(level->CanScroll(ScrollArrow::Up));
    EXPECT_TRUE(level->CanScroll(ScrollArrow::Down));
    EXPECT_EQ(level->ArrowAt(middleOf(level->ArrowPlace(ScrollArrow::Up))), ScrollArrow::Up);
    EXPECT_EQ(level->ArrowAt(middleOf(level->ArrowPlace(ScrollArrow::Down))), ScrollArrow::Down);
    // A row outside the visible part has no place at all, so callers must check the optional
    // before using it.
    EXPECT_FALSE(level->RowPlace(99).has_value());
    // Moving the highlight also scrolls: End brings row 99 into sight as the last one shown, after
    // which nothing is left below.
    level->Key(KeyName::End);
    EXPECT_EQ(level->Highlighted(), 99);
    EXPECT_EQ(level->LastShown(), 99);
    EXPECT_TRUE(level->RowPlace(99).has_value());
    EXPECT_FALSE(level->CanScroll(ScrollArrow::Down));
}

}  // namespace
