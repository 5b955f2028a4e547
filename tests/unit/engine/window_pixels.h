// What a window shows, against the colours a test expects of it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gdi.h"
#include "platform/user_testing.h"

// Reads the window's painted pixels back and compares each one with the colour that colourAt gives
// for its column and row, once the size is known to match so that the row-by-row index stays
// inside the buffer.
inline void ExpectWindowShows(HWND window, int width, int height, const std::function<COLORREF(int, int)>& colourAt,
                              const std::string& when = "") {
    int paintedWidth = 0, paintedHeight = 0;
    const auto painted = platform::testing::PaintedPixels(window, &paintedWidth, &paintedHeight);
    ASSERT_EQ(paintedWidth, width);
    ASSERT_EQ(paintedHeight, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = colourAt(x, y);
            // COLORREF keeps red in its lowest byte, so RGB(1, 2, 3), which is 0x00030201, is
            // expected as the opaque 0xFF010203.
            const std::uint32_t expected = 0xFF000000u | GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
            EXPECT_EQ(painted[static_cast<std::size_t>(y) * width + x], expected) << when << " at " << x << "," << y;
        }
}
