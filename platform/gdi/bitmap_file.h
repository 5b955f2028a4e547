// BMP file decoder, plain C++ so that it can be fuzzed on its own.
//
// Contract:
// - Reads the file header and a core (12-byte), info (40-byte) or later (52, 56,
//   108 or 124-byte) header; 1, 4 and 8 bits a pixel with a palette, RLE4 and RLE8,
//   16 bits (5-5-5, or any masks with BI_BITFIELDS), 24 bits, and 32 bits (8-8-8,
//   or masks with BI_BITFIELDS); bottom-up and top-down rows (RLE is bottom-up
//   only).
// - The picture keeps its bit depth, palette and masks; rows come out top-down,
//   each padded to a multiple of 4 bytes as in the file. Pixels an RLE stream
//   skips hold index 0.
// - Any malformed or truncated input gives std::nullopt, never a crash. Pictures
//   over MaxBitmapSide pixels on a side, or whose pixels would take more than
//   MaxBitmapBytes at 32 bits each, are refused before anything is allocated;
//   so are inputs over MaxBitmapFileBytes, which no such picture needs.
// - Decoding takes time linear in the input and the picture: RLE runs past a
//   row's end cost nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

constexpr int MaxBitmapSide = 16384;
constexpr std::size_t MaxBitmapBytes = 64u << 20;
// The biggest picture uncompressed, plus headers and a palette.
constexpr std::size_t MaxBitmapFileBytes = MaxBitmapBytes + (1u << 16);

struct DecodedBitmap {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;  // 1, 4, 8, 16, 24 or 32
    // Channel masks of 16-, 24- and 32-bit pixels (read as little-endian words).
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    // Colour table of 1-, 4- and 8-bit pictures, 0x00RRGGBB entries.
    std::vector<std::uint32_t> palette;
    int stride = 0;  // bytes from one row to the next
    std::vector<std::uint8_t> pixels;  // top-down rows
};

std::optional<DecodedBitmap> DecodeBitmapFile(const std::uint8_t* data, std::size_t size);

}  // namespace platform
