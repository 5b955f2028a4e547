// The software GDI's colour-keyed copy of pixels, at every display depth.
#include "platform/gdi/pixels.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The keyed copy runs in vectors of 4, 8 or 16 pixels with a row's remainder
// one by one: widths on either side of each vector's length, and a block whose
// rows start at odd places, leave out exactly the key's pixels.
class KeyedCopy : public ::testing::TestWithParam<int> {};

TEST_P(KeyedCopy, LeavesOutExactlyTheKeysPixelsWhateverTheRowsLength) {
    const platform::PixelFormat format = platform::DisplayFormatOfDepth(GetParam());
    const DWORD mask = platform::PixelMask(format), key = 0x5A5A5A & mask;
    for (int width : {1, 3, 4, 7, 8, 15, 16, 17, 31, 33, 75}) {
        constexpr int height = 3, x = 5, y = 1, sourceX = 2;
        platform::PixelStore source(format, sourceX + width, height, false);
        platform::PixelStore target(format, x + width + 2, y + height + 1, true);
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < sourceX + width; ++col)
                source.buffer.write(col, row, (col * 7 + row) % 3 == 0 ? key : (0x10203 * (col + 9 * row + 1)) & mask);
        const auto backdrop = [&](int col, int row) { return (0x30201 * (col + row + 1)) & mask; };
        for (int row = 0; row < target.buffer.height; ++row)
            for (int col = 0; col < target.buffer.width; ++col) target.buffer.write(col, row, backdrop(col, row));
        platform::CopyPixels(target.buffer, x, y, source.buffer, sourceX, 0, width, height, &key);
        for (int row = 0; row < target.buffer.height; ++row)
            for (int col = 0; col < target.buffer.width; ++col) {
                const bool inBlock = col >= x && col < x + width && row >= y && row < y + height;
                const DWORD from = inBlock ? source.buffer.read(col - x + sourceX, row - y) : key;
                const DWORD expected = from == key ? backdrop(col, row) : from;
                ASSERT_EQ(target.buffer.read(col, row), expected) << width << " wide, at " << col << "," << row;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(CopyPixels, KeyedCopy, ::testing::Values(8, 16, 24, 32),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "At" + std::to_string(info.param) + "BitsPerPixel";
                         });

}  // namespace
