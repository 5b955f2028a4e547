// Pictures put into a window: what a repaint shows of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/user/present.h"
#include "platform/user_testing.h"
#include "platform/window.h"

namespace {

// Surfaces leave the top byte of their XRGB pixels 0; a compositor that reads it
// as alpha would add the clock's colours to what lies behind it.
TEST(Presentation, PixelsWithoutAlphaArePaintedOpaque) {
    platform::testing::StartGuiForTests();
    HWND window = CreatePlatformWindow(nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SetWindowPos(window, HWND_TOP, 0, 0, 4, 3, SWP_NOZORDER);
    const std::vector<std::uint32_t> xrgb(12, 0x00123456);
    platform::PresentToWindow(window, 0, 0, xrgb.data(), 4, 3, 4);
    int width = 0, height = 0;
    const std::vector<std::uint32_t> painted = platform::testing::PaintedPixels(window, &width, &height);
    ASSERT_EQ(width, 4);
    ASSERT_EQ(height, 3);
    for (std::uint32_t pixel : painted) EXPECT_EQ(pixel, 0xFF123456u);
    DestroyWindow(window);
}

}  // namespace
