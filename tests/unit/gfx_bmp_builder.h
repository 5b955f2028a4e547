// Builds small BMP files for the graphics tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Turns a description of an image into the bytes of a BMP file, one little-endian field after
// another. PackRows makes the pixel bytes from plain values, the caller stores them in pixelData,
// and MakeBmp puts the headers, masks and palette in front. MakeBmp copies pixelData without
// checking it against the other fields, so a test can also describe a file that contradicts
// itself.
struct BmpSpec {
    int width = 1;
    int height = 1;  // negative: top-down
    int bitsPerPixel = 24;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB
    std::vector<std::uint32_t> masks;    // BI_BITFIELDS: red, green, blue
    std::string pixelData;               // as stored in the file
};

inline void PutLE(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline std::string MakeBmp(const BmpSpec& spec) {
    std::string info;
    PutLE(info, 40, 4);
    PutLE(info, static_cast<std::uint32_t>(spec.width), 4);
    PutLE(info, static_cast<std::uint32_t>(spec.height), 4);
    PutLE(info, 1, 2);
    PutLE(info, static_cast<std::uint32_t>(spec.bitsPerPixel), 2);
    PutLE(info, spec.compression, 4);
    PutLE(info, static_cast<std::uint32_t>(spec.pixelData.size()), 4);
    PutLE(info, 2835, 4);
    PutLE(info, 2835, 4);
    PutLE(info, static_cast<std::uint32_t>(spec.palette.size()), 4);
    PutLE(info, 0, 4);
    for (std::uint32_t m : spec.masks) PutLE(info, m, 4);
    for (std::uint32_t c : spec.palette) PutLE(info, c, 4);
    std::string file = "BM";
    PutLE(file, static_cast<std::uint32_t>(14 + info.size() + spec.pixelData.size()), 4);
    PutLE(file, 0, 4);
    // The offset of the pixels grows with what precedes them: a palette of two colours and no
    // masks give 14 + 40 + 8 = 62.
    PutLE(file, static_cast<std::uint32_t>(14 + info.size()), 4);
    return file + info + spec.pixelData;
}

// Uncompressed rows from pixel values given top-down, stored bottom-up unless
// the spec's height is negative.
inline std::string PackRows(const BmpSpec& spec, const std::vector<std::uint32_t>& values) {
    const int height = spec.height < 0 ? -spec.height : spec.height;
    const int bpp = spec.bitsPerPixel;
    // Rows are padded to a multiple of four bytes: three pixels of 24 bits are 72 bits, and (72 +
    // 31) / 32 * 4 gives 12.
    const std::size_t stride = ((static_cast<std::size_t>(spec.width) * bpp + 31) / 32) * 4;
    std::string data(stride * height, '\0');
    for (int y = 0; y < height; ++y) {
        int fileRow = spec.height < 0 ? y : height - 1 - y;
        auto* row = reinterpret_cast<std::uint8_t*>(&data[fileRow * stride]);
        for (int x = 0; x < spec.width; ++x) {
            std::uint32_t v = values[static_cast<std::size_t>(y) * spec.width + x];
            if (bpp < 8) {
                // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0. A value must fit its bits, or it would be ORed into its neighbour.
                int shift = 8 - bpp - (x * bpp) % 8;
                row[x * bpp / 8] |= static_cast<std::uint8_t>(v << shift);
            } else {
                for (int b = 0; b < bpp / 8; ++b) row[x * bpp / 8 + b] = static_cast<std::uint8_t>(v >> (8 * b));
            }
        }
    }
    return data;
}
