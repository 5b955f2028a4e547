// Raster operations between colour and monochrome bitmaps, compatible bitmaps,
// the screen's context, FillRect, system colours and bitmap resources.
#include <gtest/gtest.h>

#include <string>

#include "platform/ddraw_testing.h"
#include "platform/gdi.h"
#include "platform/gdi_testing.h"
#include "platform/resources.h"
#include "platform/user_testing.h"
#include "tests/support/case_names.h"

namespace {

using test_support::PrintTo;

// A memory context holding a bitmap compatible with the screen (colour) or
// with a fresh memory context (monochrome).
class Bitmap {
public:
    // A new memory context holds a one-bit bitmap, and CreateCompatibleBitmap follows what is
    // selected. Passing dc gives a monochrome bitmap only because nothing has been selected into
    // it yet.
    Bitmap(bool monochrome, int width, int height) {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(monochrome ? dc : screen, width, height);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
    }
    ~Bitmap() {
        // The bitmap must leave the context before DeleteObject will take it.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // A copy would delete the same context and bitmap a second time.
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF Magenta = RGB(255, 0, 255);

// One pixel's way through BitBlt: the two bitmaps' kinds, the colours set beforehand and the
// target pixel that must come out.
struct RasterCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    bool monoSource;
    bool monoTarget;
    DWORD rop;
    COLORREF source;
    COLORREF target;
    // Matters for colour to monochrome: source pixels of this colour become white, all others
    // black.
    COLORREF sourceBackground;
    // Matters for monochrome to colour: black source pixels take this colour, white ones take
    // targetBackground.
    COLORREF targetText;
    COLORREF targetBackground;
    COLORREF expected;
};

class RasterOperation : public ::testing::TestWithParam<RasterCase> {};

// Works on pixel 1 of a two-pixel row, so the offsets count on both sides; in a monochrome row
// this is the second bit, not the first.
TEST_P(RasterOperation, GivesTheTargetPixelOfGdisRule) {
    const RasterCase& c = GetParam();
    Bitmap source(c.monoSource, 2, 1), target(c.monoTarget, 2, 1);
    SetPixel(source.dc, 1, 0, c.source);
    SetPixel(target.dc, 1, 0, c.target);
    SetBkColor(source.dc, c.sourceBackground);
    SetTextColor(target.dc, c.targetText);
    SetBkColor(target.dc, c.targetBackground);
    ASSERT_TRUE(BitBlt(target.dc, 1, 0, 1, 1, source.dc, 1, 0, c.rop));
    EXPECT_EQ(GetPixel(target.dc, 1, 0), c.expected);
}

// The channel operations work bit by bit: 0x3C and 0xF0 give 0x30, 0x0F or 0x30 gives 0x3F, and
// 0x12 inverted is 0xED. For a monochrome source the order matters: black first widens to the text
// colour (0xF0, 0x0F, 0x00) and is then inverted to (0x0F, 0xF0, 0xFF); inverting the bit first
// would give the white background colour. The exact values need a display of 8 bits a channel, as
// five bits cannot tell 254 from 255.
const RasterCase rasterCases[] = {
    {"ColourToMonoBackgroundColourBecomesWhite", false, true, SRCCOPY, Magenta, Black, Magenta, Black, White, White},
    {"ColourToMonoOneStepOffTheBackgroundBecomesBlack", false, true, SRCCOPY, RGB(254, 0, 255), White, Magenta, Black,
     White, Black},
    {"ColourToMonoIgnoresTheTargetsColours", false, true, SRCCOPY, RGB(10, 20, 30), Black, RGB(10, 20, 30),
     RGB(1, 2, 3), RGB(4, 5, 6), White},
    {"MonoToColourBlackTakesTheTargetsTextColour", true, false, SRCCOPY, Black, White, White, RGB(200, 0, 0),
     RGB(0, 0, 200), RGB(200, 0, 0)},
    {"MonoToColourWhiteTakesTheTargetsBackgroundColour", true, false, SRCCOPY, White, Black, Black, RGB(200, 0, 0),
     RGB(0, 0, 200), RGB(0, 0, 200)},
    {"MonoToMonoCopiesTheBit", true, true, SRCCOPY, White, Black, Black, White, Black, White},
    {"NotSrcCopyInvertsMonochrome", true, true, NOTSRCCOPY, White, White, White, Black, White, Black},
    {"NotSrcCopyInvertsEachColourChannel", false, false, NOTSRCCOPY, RGB(0x12, 0x34, 0x56), Black, White, Black, White,
     RGB(0xED, 0xCB, 0xA9)},
    {"NotSrcCopyInvertsAfterWideningMonochrome", true, false, NOTSRCCOPY, Black, Black, White, RGB(0xF0, 0x0F, 0x00),
     White, RGB(0x0F, 0xF0, 0xFF)},
    {"SrcAndWithWhiteMaskKeepsTheTarget", true, false, SRCAND, White, RGB(10, 20, 30), White, Black, White,
     RGB(10, 20, 30)},
    {"SrcAndWithBlackMaskBlackensTheTarget", true, false, SRCAND, Black, RGB(10, 20, 30), White, Black, White, Black},
    {"SrcAndOfColoursAndsTheChannels", false, false, SRCAND, RGB(0x3C, 0xFF, 0x0F), RGB(0xF0, 0x55, 0xFF), White, Black,
     White, RGB(0x30, 0x55, 0x0F)},
    {"SrcPaintOfBlackKeepsTheTarget", false, false, SRCPAINT, Black, RGB(10, 20, 30), White, Black, White,
     RGB(10, 20, 30)},
    {"SrcPaintOfColoursOrsTheChannels", false, false, SRCPAINT, RGB(0x0F, 0xF0, 0x00), RGB(0x30, 0x03, 0x11), White,
     Black, White, RGB(0x3F, 0xF3, 0x11)},
    {"SrcPaintOfMonochromeOrsBits", true, true, SRCPAINT, Black, White, White, Black, White, White},
};

INSTANTIATE_TEST_SUITE_P(GdiBitBlt, RasterOperation, ::testing::ValuesIn(rasterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GdiBitBlt, BlockOverlappingItselfIsReadBeforeItIsWritten) {
    Bitmap b(false, 4, 1);
    for (int x = 0; x < 4; ++x) SetPixel(b.dc, x, 0, RGB(x + 1, 0, 0));
    // Reds 1, 2, 3 move one pixel right and come out as 254, 253, 252. A copy in place from left
    // to right would read pixel 1 after it had become 254 and write 1 to pixel 2.
    ASSERT_TRUE(BitBlt(b.dc, 1, 0, 3, 1, b.dc, 0, 0, NOTSRCCOPY));
    EXPECT_EQ(GetPixel(b.dc, 1, 0), RGB(254, 255, 255));
    EXPECT_EQ(GetPixel(b.dc, 2, 0), RGB(253, 255, 255));
    EXPECT_EQ(GetPixel(b.dc, 3, 0), RGB(252, 255, 255));
}

TEST(GdiBitBlt, ColourToMonochromeComparesInTheSourcesFormat) {
    // At 16 bits, a background one step off a pixel's colour still matches it.
    platform::testing::SetDisplayBitsPerPixel(16);
    {
        Bitmap source(false, 1, 1), mask(true, 1, 1);
        SetPixel(source.dc, 0, 0, RGB(200, 100, 50));
        // Five bits a channel drop the difference: 200 and 201 both become 25, and 50 and 51 both
        // become 6.
        SetBkColor(source.dc, RGB(201, 101, 51));
        BitBlt(mask.dc, 0, 0, 1, 1, source.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(GetPixel(mask.dc, 0, 0), White);
    }
    platform::testing::SetDisplayBitsPerPixel(0);
}

TEST(GdiObjects, CompatibleBitmapsFollowWhatTheContextDrawsInto) {
    platform::testing::SetDisplayBitsPerPixel(16);
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP colour = CreateCompatibleBitmap(screen, 5, 3);
    // Has to come before the colour bitmap is selected: memory still holds its initial one-bit
    // bitmap here. The same call two lines on gives 16 bits.
    HBITMAP mono = CreateCompatibleBitmap(memory, 5, 3);
    HGDIOBJ old = SelectObject(memory, colour);
    HBITMAP likeColour = CreateCompatibleBitmap(memory, 2, 2);
    BITMAP info{};
    ASSERT_EQ(GetObject(colour, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 5);
    EXPECT_EQ(info.bmHeight, 3);
    EXPECT_EQ(info.bmBitsPixel, 16);
    GetObject(mono, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    GetObject(likeColour, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 16);
    // An empty size gives no bitmap at all.
    EXPECT_EQ(CreateCompatibleBitmap(screen, 0, 3), nullptr);
    EXPECT_EQ(GetPixel(screen, 0, 0), CLR_INVALID);  // the stand-in draws no desktop
    // Frees the colour bitmap, so that all three can be deleted in the loop.
    SelectObject(memory, old);
    for (HBITMAP b : {colour, mono, likeColour}) EXPECT_TRUE(DeleteObject(b));
    DeleteDC(memory);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    platform::testing::SetDisplayBitsPerPixel(0);
}

TEST(GdiObjects, LiveObjectCountFollowsCreationAndDeletion) {
    // Compared by difference, so objects already alive when the test starts do not matter.
    const auto before = platform::testing::LiveGdiObjects();
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
    HBRUSH brush = CreateSolidBrush(Magenta);
    HFONT font = CreateFont(-12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    auto during = platform::testing::LiveGdiObjects();
    // Only the bitmap made here counts; the one a new memory context starts with adds nothing.
    EXPECT_EQ(during.bitmaps, before.bitmaps + 1);
    EXPECT_EQ(during.brushes, before.brushes + 1);
    EXPECT_EQ(during.fonts, before.fonts + 1);
    // The screen's context counts as well as the memory one, and ReleaseDC must bring that part
    // down again.
    EXPECT_EQ(during.deviceContexts, before.deviceContexts + 2);
    DeleteObject(bitmap);
    DeleteObject(brush);
    DeleteObject(font);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    auto after = platform::testing::LiveGdiObjects();
    EXPECT_EQ(after.bitmaps, before.bitmaps);
    EXPECT_EQ(after.brushes, before.brushes);
    EXPECT_EQ(after.fonts, before.fonts);
    EXPECT_EQ(after.deviceContexts, before.deviceContexts);
}

TEST(GdiDrawing, FillRectFillsItsRectangleWithoutRightAndBottomEdges) {
    Bitmap b(false, 4, 4);
    HBRUSH brush = CreateSolidBrush(Magenta);
    // Right and bottom are exclusive: columns 1 and 2 of rows 1 and 2 are filled.
    RECT rect{1, 1, 3, 3};
    EXPECT_NE(FillRect(b.dc, &rect, brush), 0);
    std::string picture;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) picture += GetPixel(b.dc, x, y) == Magenta ? '#' : '.';
    // The four literals join into one string of 16 characters, as the loop adds no newlines.
    EXPECT_EQ(picture,
              "...."
              ".##."
              ".##."
              "....");
    DeleteObject(brush);
}

TEST(GdiSystemColours, MenuAndDialogColoursComeFromTheDesktopPalette) {
    platform::testing::StartGuiForTests();
    EXPECT_NE(GetSysColor(COLOR_MENU), GetSysColor(COLOR_MENUTEXT));
    EXPECT_NE(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT));
    EXPECT_NE(GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_BTNTEXT));
    // A COLORREF keeps its three channels in the low 24 bits, so the top byte must be clear.
    EXPECT_EQ(GetSysColor(COLOR_MENU) >> 24, 0u);
    // An unknown index gives 0, which is also black, rather than an error value.
    EXPECT_EQ(GetSysColor(9999), 0u);
}

TEST(GdiResources, LoadBitmapGivesTheMenuIconInTheDisplayFormat) {
    HBITMAP icon = LoadBitmap(GetModuleHandleA(nullptr), MAKEINTRESOURCE(136));
    ASSERT_NE(icon, nullptr);
    BITMAP info{};
    GetObject(icon, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 16);
    EXPECT_EQ(info.bmHeight, 16);
    // Serves only to learn the display's depth, so the test holds whatever that depth is.
    Bitmap screenLike(false, 1, 1);
    BITMAP display{};
    GetObject(screenLike.bitmap, sizeof display, &display);
    EXPECT_EQ(info.bmBitsPixel, display.bmBitsPixel);
    EXPECT_TRUE(DeleteObject(icon));
    // An identifier without a bitmap gives null.
    EXPECT_EQ(LoadBitmap(GetModuleHandleA(nullptr), MAKEINTRESOURCE(999)), nullptr);
}

}  // namespace
