// A popup menu taller than its screen's work area fits it and scrolls.
#include "platform/user/popup_scroll.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::PopupScroll;

// Checks the vertical arithmetic of a scrolling menu with plain numbers and no window. PopupScroll
// takes the row heights, the border and the height available, and keeps a range of whole rows,
// first to last, that scrollBy and ensureVisible shift. The questions rowAt, arrowAt and rowSpan
// are answered for that range, so their results change with each scroll.
constexpr int kBorder = 3;
constexpr int kRow = 22;
constexpr int kWorkArea = 1024;

// A hundred characters' rows, as the character submenu holds at most.
PopupScroll HundredRows() { return PopupScroll(std::vector<int>(100, kRow), kBorder, kWorkArea); }

TEST(PopupScroll, AMenuThatFitsShowsEveryRowWithoutArrows) {
    const PopupScroll scroll({22, 7, 22}, kBorder, kWorkArea);
    EXPECT_FALSE(scroll.scrolls());
    EXPECT_EQ(scroll.height(), 22 + 7 + 22 + 2 * kBorder);
    EXPECT_EQ(scroll.first(), 0);
    EXPECT_EQ(scroll.last(), 2);
    // 28 lies in the row of height 7, which covers 25 to 31. Rows are found by height alone here,
    // so a separator counts as one.
    EXPECT_EQ(scroll.rowAt(kBorder + 22 + 3), 1);
    EXPECT_EQ(scroll.arrowAt(kBorder), PopupScroll::Arrow::None);
}

TEST(PopupScroll, AHundredRowsFitTheWorkAreaBetweenTwoArrows) {
    const PopupScroll scroll = HundredRows();
    ASSERT_TRUE(scroll.scrolls());
    EXPECT_EQ(scroll.height(), kWorkArea);
    // The borders and both arrows take their height from the work area. The integer division then
    // drops a row that would be cut off, and the 1 taken away turns the count into an index.
    const int room = kWorkArea - 2 * kBorder - 2 * PopupScroll::kArrowHeight;
    EXPECT_EQ(scroll.last(), room / kRow - 1) << "whole rows only";
    EXPECT_FALSE(scroll.canScrollUp());
    EXPECT_TRUE(scroll.canScrollDown());
    EXPECT_EQ(scroll.arrowAt(kBorder + 1), PopupScroll::Arrow::Up);
    EXPECT_EQ(scroll.arrowAt(kWorkArea - kBorder - 1), PopupScroll::Arrow::Down);
    EXPECT_EQ(scroll.rowAt(kBorder + 1), PopupScroll::kNoRow) << "the arrow is no row";
    EXPECT_EQ(scroll.rowAt(kBorder + PopupScroll::kArrowHeight), 0);
    EXPECT_EQ(scroll.rowSpan(99), std::nullopt);
}

TEST(PopupScroll, ScrollingStopsWithTheLastRowShownAtTheBottom) {
    PopupScroll scroll = HundredRows();
    // A step that is too large is clamped to the end. The result tells whether anything moved, so
    // a further step of 1 returns false.
    EXPECT_TRUE(scroll.scrollBy(1000));
    EXPECT_EQ(scroll.last(), 99);
    EXPECT_FALSE(scroll.canScrollDown());
    EXPECT_TRUE(scroll.canScrollUp());
    EXPECT_FALSE(scroll.scrollBy(1)) << "nothing more below";
    const auto span = scroll.rowSpan(99);
    ASSERT_TRUE(span);
    // An upper bound only, since whole rows need not fill the room down to the arrow.
    EXPECT_LE(span->top + span->height, kWorkArea - kBorder - PopupScroll::kArrowHeight);
    EXPECT_EQ(scroll.rowAt(span->top + 1), 99);
    EXPECT_TRUE(scroll.scrollBy(-1000));
    EXPECT_EQ(scroll.first(), 0);
}

// The keyboard's highlight is always shown: End and Up from the first.
TEST(PopupScroll, AHighlightedRowIsScrolledIntoViewAndNoFurther) {
    PopupScroll scroll = HundredRows();
    scroll.ensureVisible(99);
    EXPECT_EQ(scroll.last(), 99);
    // The first row is remembered because a row already in sight must not shift the range.
    const int first = scroll.first();
    scroll.ensureVisible(first + 3);
    EXPECT_EQ(scroll.first(), first) << "a row in view moves nothing";
    scroll.ensureVisible(0);
    EXPECT_EQ(scroll.first(), 0);
    // The row just below the range needs a shift of one, so first goes from 0 to 1 and the row
    // becomes the last shown.
    scroll.ensureVisible(scroll.last() + 1);
    EXPECT_EQ(scroll.first(), 1) << "one row down, just enough";
}

TEST(PopupScroll, AnEmptyMenuShowsNoRow) {
    const PopupScroll scroll({}, kBorder, kWorkArea);
    // -1 keeps the range empty: last() + 1 gives no rows, and a loop up to last() does not run.
    EXPECT_EQ(scroll.last(), -1);
    EXPECT_EQ(scroll.rowAt(kBorder), PopupScroll::kNoRow);
}

}  // namespace
