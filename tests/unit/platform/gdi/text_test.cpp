// Fonts and DrawText: faces, heights, layout, clipping, background modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/gdi.h"
#include "platform/gdi_testing.h"
#include "platform/user_testing.h"
#include "tests/support/text_page.h"

namespace {

using text_page::Black;
using text_page::Ink;
using text_page::Page;
using text_page::White;

TEST(GdiFonts, ArialResolvesToLiberationSansAndAMissingFaceToASansFace) {
    Page arial(10, 10);
    EXPECT_EQ(platform::testing::FontFamilyInUse(arial.dc), "Liberation Sans");
    Page missing(10, 10, -12, 0, "No Such Face At All");
    // Which face steps in depends on the fonts installed, so only a part of its name is checked.
    std::string family = platform::testing::FontFamilyInUse(missing.dc);
    EXPECT_NE(family.find("Sans"), std::string::npos) << family;
}

TEST(GdiFonts, NegativeHeightIsTheCharacterHeightAndPositiveTheCellHeight) {
    Page small(100, 60, -12), large(100, 60, -24), cell(100, 60, 30);
    // The comma operator draws first and then measures what was drawn.
    Ink h12 = (small.Draw("H", {0, 0, 100, 60}, DT_SINGLELINE), small.InkOf());
    Ink h24 = (large.Draw("H", {0, 0, 100, 60}, DT_SINGLELINE), large.InkOf());
    // Arial's capitals are 0.716 of the character height.
    EXPECT_NEAR(h12.bottom - h12.top, 9, 1);
    // 24 * 0.716 is about 17, and 12 * 0.716 about 9 for the smaller page.
    EXPECT_NEAR(h24.bottom - h24.top, 17, 1);
    // Draw returns the height of the text, here one line, which a positive font height sets
    // directly.
    EXPECT_NEAR(cell.Draw("H", {0, 0, 100, 60}, DT_SINGLELINE), 30, 1);
}

TEST(GdiFonts, CreateFontRefusesWidthsAndRotations) {
    // The second argument is a width; 0 leaves it to the font and is what the other tests pass.
    EXPECT_EQ(CreateFont(-12, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"), nullptr);
    // Angles are in tenths of a degree, so 900 asks for a quarter turn.
    EXPECT_EQ(CreateFont(-12, 0, 900, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"), nullptr);
}

TEST(GdiDrawText, SemiboldLeavesMoreInkThanNormalWeight) {
    Page normal(200, 20, -12, FW_DONTCARE), semibold(200, 20, -12, FW_SEMIBOLD);
    normal.Draw("Настройка даты/времени", {0, 0, 200, 20}, DT_SINGLELINE);
    semibold.Draw("Настройка даты/времени", {0, 0, 200, 20}, DT_SINGLELINE);
    // Asks for over a tenth more ink. Multiplying before dividing keeps the integer 11 / 10 from
    // becoming 1.
    EXPECT_GT(semibold.InkOf().amount, normal.InkOf().amount * 11 / 10);
}

TEST(GdiDrawText, ExpandedTabMovesTheRestToTheNextStopOfEightAverageCharacters) {
    Page expanded(300, 20), plain(300, 20);
    expanded.Draw("a\tb", {0, 0, 300, 20}, DT_SINGLELINE | DT_EXPANDTABS);
    plain.Draw("a\tb", {0, 0, 300, 20}, DT_SINGLELINE);
    // Looks from column 10 on, past the a, so the left edge found is that of the b.
    Ink afterA = expanded.InkOf(White, 10);
    Ink tight = plain.InkOf();
    // Liberation Sans at 12 pixels averages about 5 pixels a character.
    EXPECT_GE(afterA.left, 8 * 4);
    // The stop is expected near 8 * 5 = 40; the bounds of 32 and 56 leave room for an average of 4
    // to 7 pixels.
    EXPECT_LE(afterA.left, 8 * 7);
    EXPECT_LT(tight.right, 20);
}

TEST(GdiDrawText, SingleLineIsCentredVerticallyAndClippedToItsRectangle) {
    Page p(120, 20);
    SetBkMode(p.dc, TRANSPARENT);
    // Far wider than the 76 pixels between 23 and 99, so the text must be cut at the right edge.
    const std::string longText(60, 'W');
    p.Draw(longText.c_str(), {23, 0, 99, 19}, DT_SINGLELINE | DT_VCENTER);
    Ink ink = p.InkOf();
    EXPECT_GE(ink.left, 23);
    EXPECT_EQ(ink.right, 99);  // clipped at the exclusive right edge
    EXPECT_GE(ink.top, 1);
    EXPECT_LE(ink.bottom, 19);
    // The rectangle is 19 high, so the middle of the ink should be near 9.5.
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 19 / 2.0, 2.0);
}

TEST(GdiDrawText, RightAlignedLinesEndAtTheRightEdge) {
    Page p(200, 60);
    // Without DT_SINGLELINE each \r\n starts a new line, and the empty one in the middle counts
    // towards the height.
    int height = p.Draw("Velomire 1.0\r\n\r\nQuenbrak", {0, 0, 150, 60}, DT_RIGHT);
    Ink ink = p.InkOf();
    // The edge meant is the rectangle's at 150, not the page's at 200.
    EXPECT_NEAR(ink.right, 150, 2);
    EXPECT_GT(ink.left, 60);
    EXPECT_NEAR(height, 3 * 14, 3);  // three lines of about 14 pixels
}

TEST(GdiDrawText, WordBreakWrapsLongLinesAtSpaces) {
    Page p(100, 100);
    // Without DT_WORDBREAK the text stays on one line, which gives the height of a single line.
    int unwrapped = p.Draw("Свободное программное обеспечение", {0, 0, 100, 100}, 0);
    // Wipes the first drawing, whose ink would otherwise be measured with the second.
    p.Clear(White);
    int wrapped = p.Draw("Свободное программное обеспечение", {0, 0, 100, 100}, DT_WORDBREAK);
    // No two of the three words fit side by side in 100 pixels, so each takes its own line.
    EXPECT_EQ(wrapped, 3 * unwrapped);
    EXPECT_LE(p.InkOf().right, 100);
}

TEST(GdiDrawText, OpaqueFillsTheTextCellsWithTheBackgroundAndTransparentOnlyTheGlyphs) {
    Page opaque(100, 20), transparent(100, 20);
    const COLORREF paper = RGB(0, 128, 0);
    for (Page* p : {&opaque, &transparent}) {
        SetBkColor(p->dc, paper);
        SetTextColor(p->dc, RGB(255, 0, 0));
    }
    // Only the mode differs between the two pages, so any difference in the pixels comes from it.
    SetBkMode(transparent.dc, TRANSPARENT);
    opaque.Draw("ii", {10, 0, 100, 20}, DT_SINGLELINE);
    transparent.Draw("ii", {10, 0, 100, 20}, DT_SINGLELINE);
    EXPECT_EQ(GetPixel(opaque.dc, 10, 0), paper);  // the cell's corner
    EXPECT_EQ(GetPixel(opaque.dc, 60, 0), White);  // beyond the text
    EXPECT_EQ(GetPixel(transparent.dc, 10, 0), White);
    Ink glyphs = transparent.InkOf();
    EXPECT_TRUE(glyphs.any());
    // Glyph pixels lie between white and red: red mixed in by coverage.
    int deepest = 255;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x) {
            COLORREF c = GetPixel(transparent.dc, x, y);
            // Mixing red into white leaves red at 255 and lowers green and blue equally; half
            // coverage gives about (255, 127, 127).
            ASSERT_EQ(GetRValue(c), 255);
            ASSERT_EQ(GetGValue(c), GetBValue(c));
            deepest = std::min<int>(deepest, GetGValue(c));
        }
    // Below 64 means that some pixel is at least three quarters covered, so the text is more than
    // a faint haze.
    EXPECT_LT(deepest, 64);
}

TEST(GdiDrawText, MonochromeTargetTakesOnlyBlackOrWhite) {
    platform::testing::StartGuiForTests();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateCompatibleBitmap(dc, 60, 20);
    HGDIOBJ old = SelectObject(dc, mono);
    HBRUSH white = CreateSolidBrush(White);
    RECT all{0, 0, 60, 20};
    // Starts from white, so the black pixels counted below belong to the text.
    FillRect(dc, &all, white);
    // Can go at once, as FillRect takes the brush as an argument and does not leave it selected.
    DeleteObject(white);
    DrawText(dc, "Mono", -1, &all, DT_SINGLELINE);
    int black = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            // One bit has no room for partial coverage, so each pixel must end up as one of the
            // two colours.
            ASSERT_TRUE(c == White || c == Black);
            black += c == Black;
        }
    EXPECT_GT(black, 20);
    SelectObject(dc, old);
    DeleteObject(mono);
    DeleteDC(dc);
}

TEST(GdiDrawText, UnsupportedFormatsDrawNothing) {
    Page p(50, 20);
    // An unsupported flag makes the call return 0 as the height instead of drawing with the flag
    // ignored.
    EXPECT_EQ(p.Draw("x", {0, 0, 50, 20}, 0x0001 /* DT_CENTER */), 0);
    EXPECT_FALSE(p.InkOf().any());
}

}  // namespace
