// The engine's screen: a window's primary surface and back buffer, presented
// whole at every depth and rebuilt after the display was lost.
#include "engine/dxscreen.h"

#include <gtest/gtest.h>

#include <string>

#include "dx_fixture.h"
#include "window_pixels.h"

namespace {

TEST(CDXScreenPresent, PresentNeedsCreatedSurfaces) {
    Display display(32);
    CDXScreen screen;
    EXPECT_FALSE(screen.Present());
    TestWindow window(40, 50, 150);
    ASSERT_TRUE(screen.Create(&window, 0, 0));
    EXPECT_EQ(screen.GetWidth(), 150);
    EXPECT_EQ(screen.GetHeight(), 150);
    EXPECT_EQ(screen.GetWindow(), &window);
    EXPECT_TRUE(screen.Present());
    screen.ReleaseAll();
    EXPECT_EQ(screen.GetDirectDraw(), nullptr);
    EXPECT_FALSE(screen.Present());
}

// A second Create gives up the first screen's objects and builds new ones.
TEST(CDXScreenPresent, CreatingTwiceReplacesTheFirstScreen) {
    Display display(32);
    TestWindow window(40, 50, 150);
    CDXScreen screen;
    ASSERT_TRUE(screen.Create(&window, 60, 40));
    ASSERT_TRUE(screen.Create(&window, 0, 0));
    EXPECT_EQ(screen.GetWidth(), 150);
    EXPECT_EQ(screen.GetHeight(), 150);
    CDXImage layer;
    ASSERT_TRUE(layer.CreateBlank(screen.GetDirectDraw(), 150, 150));
    EXPECT_TRUE(layer.DrawFast(screen.GetBackBuffer(), RECT{0, 0, 150, 150}, 0, 0, FastKeyed));
    EXPECT_TRUE(screen.Present());
    layer.Release();
    screen.ReleaseAll();
}

TEST(CDXScreenPresent, SizeAndRecoveryFromALostDisplay) {
    Display display(32);
    TestWindow window(10, 20, 150);
    CDXScreen screen;
    ASSERT_TRUE(screen.Create(&window, 60, 40));
    EXPECT_EQ(screen.GetWidth(), 60);
    EXPECT_EQ(screen.GetHeight(), 40);
    EXPECT_EQ(screen.GetPrimaryDC(), nullptr);  // the primary has no memory of its own
    HDC dc = screen.GetBackBufferDC();
    EXPECT_NE(dc, nullptr);
    EXPECT_TRUE(screen.ReleaseBackBufferDC(dc));

    platform::testing::ChangeDisplayMode(32, true);  // both surfaces restored
    IDirectDrawSurface3* backBuffer = screen.GetBackBuffer();
    EXPECT_TRUE(screen.Present());
    EXPECT_EQ(screen.GetBackBuffer(), backBuffer);
    EXPECT_EQ(backBuffer->IsLost(), DD_OK);

    platform::testing::ChangeDisplayMode(16, false);  // rebuilt, frame not shown
    EXPECT_TRUE(screen.Present());
    EXPECT_EQ(screen.GetBackBuffer()->IsLost(), DD_OK);
    EXPECT_EQ(RawPixel(screen.GetBackBuffer(), 0, 0), 0u);
    EXPECT_TRUE(screen.Present());
}

// Every pixel of the back buffer reaches the window, the last column and the
// last row too, at every display depth: each edge and their corner have colours
// of their own, so a frame cut short or a row and a column swapped shows.
class PresentedFrame : public ::testing::TestWithParam<int> {};

COLORREF FrameColorAt(int x, int y, int width, int height) {
    const bool lastColumn = x == width - 1, lastRow = y == height - 1;
    if (lastColumn && lastRow) return RGB(255, 255, 255);
    if (lastColumn) return RGB(255, 0, 0);
    if (lastRow) return RGB(0, 255, 0);
    return RGB(0, 0, 255);
}

TEST_P(PresentedFrame, ReachesTheWindowsLastColumnAndLastRow) {
    Display display(GetParam());
    constexpr int width = 7, height = 5;
    TestWindow window(40, 50, width, height);
    CDXScreen screen;
    ASSERT_TRUE(screen.Create(&window, 0, 0));
    HDC dc = screen.GetBackBufferDC();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) SetPixel(dc, x, y, FrameColorAt(x, y, width, height));
    screen.ReleaseBackBufferDC(dc);
    ASSERT_TRUE(screen.Present());
    ExpectWindowShows(window.m_hWnd, width, height, [](int x, int y) { return FrameColorAt(x, y, width, height); });
    screen.ReleaseAll();
}

INSTANTIATE_TEST_SUITE_P(CDXScreenPresent, PresentedFrame, ::testing::Values(8, 16, 24, 32),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "At" + std::to_string(info.param) + "BitsPerPixel";
                         });

}  // namespace
