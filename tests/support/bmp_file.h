// Builds BMP files for the tests and the benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bytes.h"

// Serialises a BMP from a layout whose fields go into the headers unchecked, so a test can
// describe an inconsistent file as easily as a sound one. PackRows needs the size and depth set
// first, and its result belongs in pixelData before MakeBmp runs, because the size fields are
// taken from there.
struct BmpLayout {
    int width = 1;
    int height = 1;  // negative: top-down
    int bitsPerPixel = 24;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB
    std::vector<std::uint32_t> masks;    // BI_BITFIELDS: red, green, blue
    std::string pixelData;               // as stored in the file
};

// The info block is built first because the file size and pixel offset depend on its length: two
// palette colours make it 48 bytes, so pixels start at 62.
inline std::string MakeBmp(const BmpLayout& layout) {
    std::string info;
    test_support::PutLittleEndian(info, 40, 4);
    test_support::PutLittleEndian(info, static_cast<std::uint32_t>(layout.width), 4);
    test_support::PutLittleEndian(info, static_cast<std::uint32_t>(layout.height), 4);
    test_support::PutLittleEndian(info, 1, 2);
    test_support::PutLittleEndian(info, static_cast<std::uint32_t>(layout.bitsPerPixel), 2);
    test_support::PutLittleEndian(info, layout.compression, 4);
    test_support::PutLittleEndian(info, static_cast<std::uint32_t>(layout.pixelData.size()), 4);
    test_support::PutLittleEndian(info, 2835, 4);
    test_support::PutLittleEndian(info, 2835, 4);
    test_support::PutLittleEndian(info, static_cast<std::uint32_t>(layout.palette.size()), 4);
    test_support::PutLittleEndian(info, 0, 4);
    // Masks and palette follow the header but are not counted in its size field, which stays 40.
    for (std::uint32_t m : layout.masks) test_support::PutLittleEndian(info, m, 4);
    for (std::uint32_t c : layout.palette) test_support::PutLittleEndian(info, c, 4);
    std::string file = "BM";
    test_support::PutLittleEndian(file, static_cast<std::uint32_t>(14 + info.size() + layout.pixelData.size()), 4);
    test_support::PutLittleEndian(file, 0, 4);
    test_support::PutLittleEndian(file, static_cast<std::uint32_t>(14 + info.size()), 4);
    return file + info + layout.pixelData;
}

// A 24-bit bitmap of one grey, as a character strip of any frame count.
inline std::string MakeSolidBmp(int width, int height, char grey = '\x40') {
    BmpLayout layout;
    layout.width = width;
    layout.height = height;
    // Rows are padded to four bytes: width 5 takes 15 bytes, stored as 16. The height must not be
    // negative here.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    layout.pixelData.assign(stride * static_cast<std::size_t>(height), grey);
    return MakeBmp(layout);
}

// Uncompressed rows from pixel values given top-down, stored bottom-up unless
// the layout's height is negative.
inline std::string PackRows(const BmpLayout& layout, const std::vector<std::uint32_t>& values) {
    const int height = layout.height < 0 ? -layout.height : layout.height;
    const int bpp = layout.bitsPerPixel;
    // Rounds the row's bits up to whole 32-bit words: 10 pixels of 4 bits give 71 / 32 = 2 words,
    // 8 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(layout.width) * bpp + 31) / 32) * 4;
    std::string data(stride * height, '\0');
    for (int y = 0; y < height; ++y) {
        int fileRow = layout.height < 0 ? y : height - 1 - y;
        auto* row = reinterpret_cast<std::uint8_t*>(&data[fileRow * stride]);
        for (int x = 0; x < layout.width; ++x) {
            std::uint32_t v = values[static_cast<std::size_t>(y) * layout.width + x];
            if (bpp < 8) {
                // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0. A value wider than the depth would spill into its neighbour.
                int shift = 8 - bpp - (x * bpp) % 8;
                row[x * bpp / 8] |= static_cast<std::uint8_t>(v << shift);
            } else {
                for (int b = 0; b < bpp / 8; ++b) row[x * bpp / 8 + b] = static_cast<std::uint8_t>(v >> (8 * b));
            }
        }
    }
    return data;
}
