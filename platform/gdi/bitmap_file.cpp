/*
 * Decodes a BMP file held in memory into top-down rows that keep the file's own pixel depth, with
 * a palette or colour masks beside them. The header is read first, then format, size and palette
 * are checked in that order, since each step relies on values the earlier ones accepted. The
 * pixels follow, copied row by row or unpacked by the RLE decoder. A failure at any step discards
 * the whole result.
 */
#include "platform/gdi/bitmap_file.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform {
namespace {

constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_RLE8 = 1;
constexpr std::uint32_t BI_RLE4 = 2;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::size_t FileHeaderSize = 14;
constexpr std::uint32_t CoreHeaderSize = 12;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t LargestHeaderSize = 124;

// Bounds-checked little-endian reads over the whole file.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    // Compares by subtraction because offset + count could wrap around. With 100 bytes, offset 90
    // and count 20, the test is 20 <= 10 and fails. The accessors below do no check themselves, so
    // a call to this must come first.
    bool has(std::size_t offset, std::size_t count) const { return offset <= m_size && count <= m_size - offset; }
    std::uint32_t u16(std::size_t offset) const { return m_data[offset] | (m_data[offset + 1] << 8); }
    std::uint32_t u32(std::size_t offset) const {
        return static_cast<std::uint32_t>(m_data[offset]) | (static_cast<std::uint32_t>(m_data[offset + 1]) << 8) |
               (static_cast<std::uint32_t>(m_data[offset + 2]) << 16) |
               (static_cast<std::uint32_t>(m_data[offset + 3]) << 24);
    }
    const std::uint8_t* at(std::size_t offset) const { return m_data + offset; }
    std::size_t size() const { return m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

struct Header {
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: top-down
    std::uint32_t planes = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = BI_RGB;
    std::uint32_t colorsUsed = 0;
    std::uint32_t masks[3] = {0, 0, 0};
    // Counted from the start of the file, like pixelOffset.
    std::size_t paletteOffset = 0;
    std::size_t paletteEntrySize = 4;
    std::size_t pixelOffset = 0;
};

bool readHeader(const Reader& in, Header& h) {
    // 18 bytes cover the file header and the size field of the header after it, which decides how
    // the rest is read.
    if (!in.has(0, FileHeaderSize + 4) || in.at(0)[0] != 'B' || in.at(0)[1] != 'M') return false;
    h.pixelOffset = in.u32(10);
    h.headerSize = in.u32(FileHeaderSize);
    if (!in.has(FileHeaderSize, h.headerSize)) return false;
    std::size_t o = FileHeaderSize;
    if (h.headerSize == CoreHeaderSize) {
        // The 12-byte header has unsigned 16-bit sizes, so its rows are always bottom-up, and its
        // palette entries lack the fourth byte.
        h.width = in.u16(o + 4);
        h.height = in.u16(o + 6);
        h.planes = in.u16(o + 8);
        h.bitsPerPixel = in.u16(o + 10);
        h.paletteEntrySize = 3;
        h.paletteOffset = o + h.headerSize;
        return true;
    }
    if (h.headerSize != InfoHeaderSize && h.headerSize != 52 && h.headerSize != 56 && h.headerSize != 108 &&
        h.headerSize != LargestHeaderSize)
        return false;
    // The cast through a signed 32-bit value keeps a negative height negative. In the 64-bit field
    // even the smallest one can be negated by setSize.
    h.width = static_cast<std::int32_t>(in.u32(o + 4));
    h.height = static_cast<std::int32_t>(in.u32(o + 8));
    h.planes = in.u16(o + 12);
    h.bitsPerPixel = in.u16(o + 14);
    h.compression = in.u32(o + 16);
    h.colorsUsed = in.u32(o + 32);
    h.paletteOffset = o + h.headerSize;
    if (h.compression == BI_BITFIELDS) {
        // A plain info header is followed by the masks; later headers hold them.
        std::size_t maskOffset = o + InfoHeaderSize;
        // With a 40-byte header the masks lie behind the range checked above, at bytes 54 to 65,
        // so they need a check of their own.
        if (!in.has(maskOffset, 12)) return false;
        for (int i = 0; i < 3; ++i) h.masks[i] = in.u32(maskOffset + 4 * i);
        // The palette then starts after the masks, at 66 instead of 54.
        if (h.headerSize == InfoHeaderSize) h.paletteOffset += 12;
    }
    return true;
}

// A mask must be one run of bits inside the pixel, apart from the others.
bool validMasks(const std::uint32_t (&masks)[3], std::uint32_t bitsPerPixel) {
    std::uint32_t seen = 0;
    for (std::uint32_t mask : masks) {
        if (mask == 0 || (seen & mask) != 0) return false;
        // A 32-bit pixel is left out because shifting a 32-bit value by 32 is undefined; there any
        // mask fits.
        if (bitsPerPixel < 32 && (mask >> bitsPerPixel) != 0) return false;
        // Moved down to bit 0, an unbroken run is one less than a power of two. 0x07E0 becomes
        // 0x3F, and 0x3F & 0x40 is 0; a mask of 5 gives 5 & 6 = 4 and is refused.
        std::uint32_t shifted = mask >> std::countr_zero(mask);
        if ((shifted & (shifted + 1)) != 0) return false;
        seen |= mask;
    }
    return true;
}

bool setFormat(Header& h, DecodedBitmap& out) {
    const std::uint32_t bpp = h.bitsPerPixel;
    bool core = h.headerSize == CoreHeaderSize;
    switch (h.compression) {
    case BI_RGB:
        // 1, 4, 8 and 24 bits are accepted with any header, 16 and 32 bits with all but the
        // 12-byte one.
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && (core || (bpp != 16 && bpp != 32))) return false;
        if (bpp == 16) h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
        if (bpp >= 24) h.masks[0] = 0xFF0000, h.masks[1] = 0x00FF00, h.masks[2] = 0x0000FF;
        break;
    case BI_RLE8:
        // The RLE decoder assumes bottom-up rows, so a top-down height is refused.
        if (bpp != 8 || h.height < 0) return false;
        break;
    case BI_RLE4:
        if (bpp != 4 || h.height < 0) return false;
        break;
    case BI_BITFIELDS:
        if ((bpp != 16 && bpp != 32) || !validMasks(h.masks, bpp)) return false;
        break;
    default: return false;
    }
    out.bitsPerPixel = static_cast<int>(bpp);
    out.redMask = h.masks[0];
    out.greenMask = h.masks[1];
    out.blueMask = h.masks[2];
    return true;
}

bool setSize(const Header& h, DecodedBitmap& out) {
    std::int64_t height = h.height < 0 ? -h.height : h.height;
    if (h.planes != 1 || h.width <= 0 || height <= 0) return false;
    // Limiting the sides first keeps the product below small.
    if (h.width > MaxBitmapSide || height > MaxBitmapSide) return false;
    // A padded row takes at most 4 bytes per pixel at any accepted depth, so this also bounds
    // stride * height by MaxBitmapBytes.
    if (static_cast<std::size_t>(h.width * height) > MaxBitmapBytes / 4) return false;
    out.width = static_cast<int>(h.width);
    out.height = static_cast<int>(height);
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 units, so
    // 16 bytes.
    out.stride = static_cast<int>(((h.width * h.bitsPerPixel + 31) / 32) * 4);
    return true;
}

bool readPalette(const Reader& in, const Header& h, DecodedBitmap& out) {
    if (h.bitsPerPixel > 8) return true;
    std::size_t capacity = std::size_t{1} << h.bitsPerPixel;
    // Zero means a full table, and a larger count than the depth can address is cut to that.
    std::size_t count = (h.colorsUsed == 0 || h.colorsUsed > capacity) ? capacity : h.colorsUsed;
    if (!in.has(h.paletteOffset, count * h.paletteEntrySize)) return false;
    // Sized for every possible index, so a pixel can't point past the table. A 4-bit file with 3
    // colours gets 16 entries, the last 13 black.
    out.palette.resize(capacity, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* e = in.at(h.paletteOffset + i * h.paletteEntrySize);
        // The file stores blue, green, red; the result is 0xRRGGBB.
        out.palette[i] = (static_cast<std::uint32_t>(e[2]) << 16) | (e[1] << 8) | e[0];
    }
    return true;
}

bool readUncompressed(const Reader& in, const Header& h, DecodedBitmap& out) {
    std::size_t stride = static_cast<std::size_t>(out.stride);
    // Checked before the allocation, so a short file can't ask for a large buffer.
    if (!in.has(h.pixelOffset, stride * static_cast<std::size_t>(out.height))) return false;
    out.pixels.resize(stride * out.height);
    bool bottomUp = h.height > 0;
    for (int y = 0; y < out.height; ++y) {
        // In a bottom-up file of 3 rows, output row 0 comes from file row 2.
        int fileRow = bottomUp ? out.height - 1 - y : y;
        std::memcpy(&out.pixels[y * stride], in.at(h.pixelOffset + fileRow * stride), stride);
    }
    return true;
}

// Decodes an RLE4 or RLE8 stream; file rows run bottom-up.
class RleDecoder {
public:
    RleDecoder(const Reader& in, std::size_t offset, DecodedBitmap& out, bool nibbles)
        : m_in(in), m_pos(offset), m_out(out), m_nibbles(nibbles) {}

    bool run() {
        // Pixels the stream skips keep index 0, and putNibble depends on the cleared bytes.
        m_out.pixels.assign(static_cast<std::size_t>(m_out.stride) * m_out.height, 0);
        // Ends without an end marker once all rows are passed. Each round consumes at least 2
        // bytes, so a truncated stream fails instead of looping.
        while (m_y < m_out.height) {
            if (!m_in.has(m_pos, 2)) return false;
            std::uint8_t count = *m_in.at(m_pos);
            std::uint8_t value = *m_in.at(m_pos + 1);
            m_pos += 2;
            // A nonzero count repeats the value. After a zero count, 0 ends the row, 1 ends the
            // picture, 2 moves the position, and 3 or more announces that many literal pixels.
            if (count > 0) {
                encoded(count, value);
            } else if (value == 0) {
                m_x = 0;
                ++m_y;
            } else if (value == 1) {
                return true;
            } else if (value == 2) {
                if (!m_in.has(m_pos, 2)) return false;
                // Clamping keeps m_x within the width, so fitting can't turn negative.
                m_x = std::min(m_x + *m_in.at(m_pos), m_out.width);
                m_y += *m_in.at(m_pos + 1);
                m_pos += 2;
            } else if (!absolute(value)) {
                return false;
            }
        }
        return true;
    }

private:
    // Pixels past the row's end are dropped, so a run costs at most a row.
    int fitting(int count) const { return m_y < m_out.height ? std::min(count, m_out.width - m_x) : 0; }
    // Stream row 0 is the bottom one, hence the last in the output. Valid while m_y is below the
    // height, which a positive result from fitting guarantees.
    std::uint8_t* row() { return &m_out.pixels[static_cast<std::size_t>(m_out.height - 1 - m_y) * m_out.stride]; }

    void encoded(int count, std::uint8_t value) {
        int n = fitting(count);
        if (n <= 0) return;
        std::uint8_t* pixels = row();
        if (!m_nibbles) {
            std::memset(pixels + m_x, value, static_cast<std::size_t>(n));
            m_x += n;
            return;
        }
        // Alternating nibbles: after a start in the middle of a byte the pair swaps.
        if (m_x & 1) {
            putNibble(pixels, value >> 4);
            value = static_cast<std::uint8_t>((value << 4) | (value >> 4));
            --n;
        }
        std::memset(pixels + m_x / 2, value, static_cast<std::size_t>(n / 2));
        m_x += n & ~1;
        if (n & 1) putNibble(pixels, value >> 4);
    }

    bool absolute(int count) {
        // Two 4-bit pixels share a byte, so 5 pixels take 3 bytes, and the position below moves on
        // by 4.
        std::size_t bytes = m_nibbles ? (count + 1) / 2 : count;
        if (!m_in.has(m_pos, bytes)) return false;
        // Limits what is written, while m_pos still passes the whole run, so the next code is read
        // from the right place.
        const int n = fitting(count);
        const std::uint8_t* from = m_in.at(m_pos);
        if (n > 0 && m_nibbles) {
            std::uint8_t* pixels = row();
            for (int i = 0; i < n; ++i) putNibble(pixels, (i & 1) ? from[i / 2] & 0x0F : from[i / 2] >> 4);
        } else if (n > 0) {
            std::memcpy(row() + m_x, from, static_cast<std::size_t>(n));
            m_x += n;
        }
        m_pos += (bytes + 1) & ~std::size_t{1};  // runs are padded to 16 bits
        return true;
    }

    void putNibble(std::uint8_t* pixels, int index) {
        // Even columns use the high nibble. OR is enough because the position moves only forward,
        // so the target nibble is still 0.
        pixels[m_x / 2] |= (m_x & 1) ? index : index << 4;
        ++m_x;
    }

    const Reader& m_in;
    std::size_t m_pos;
    DecodedBitmap& m_out;
    bool m_nibbles;
    int m_x = 0;
    int m_y = 0;
};

}  // namespace

std::optional<DecodedBitmap> DecodeBitmapFile(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size > MaxBitmapFileBytes) return std::nullopt;
    Reader in(data, size);
    Header header;
    DecodedBitmap out;
    // An offset beyond the file is refused here for both kinds of pixel data; the readers then
    // check the bytes they use.
    if (!readHeader(in, header) || !setFormat(header, out) || !setSize(header, out) || !readPalette(in, header, out) ||
        !in.has(header.pixelOffset, 0))
        return std::nullopt;
    bool ok = false;
    if (header.compression == BI_RLE8 || header.compression == BI_RLE4)
        ok = RleDecoder(in, header.pixelOffset, out, header.compression == BI_RLE4).run();
    else
        ok = readUncompressed(in, header, out);
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace platform
