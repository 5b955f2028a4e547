/*
 * Turns colours into raw pixel values and back, and reads, writes, fills and copies pixels at
 * depths from 1 to 32 bits. A colour goes through PixelFromColor to a palette index or to masked
 * channel bits, and ColorFromPixel takes it back; block copies between differing formats pass
 * through this pair. CopyPixels chooses between a vectorised keyed copy, whole-row moves for equal
 * formats, and pixel-by-pixel conversion. Coordinates are not checked here, so callers must clip
 * first. The system palette is the one piece of shared state, built on first use.
 */
#include "platform/gdi/pixels.h"

#include <bit>
#include <cstring>

#include "platform/native/widest_vectors.h"

namespace platform {
namespace {

struct Channel {
    int shift;
    int bits;
};

// Relies on the mask being one unbroken run of bits: 0x07E0 gives shift 5 and 6 bits. A zero mask
// is answered first, since its trailing zero count would be 32, an invalid shift for the callers.
Channel channelOf(DWORD mask) {
    if (mask == 0) return {0, 0};
    int shift = std::countr_zero(mask);
    return {shift, std::popcount(mask)};
}

// Takes a channel value from 0 to 255 and keeps its top bits. For example, 200 under mask 0xF800
// becomes 200 >> 3 = 25, placed at bit 11 as 0xC800.
DWORD narrow(int value, DWORD mask) {
    Channel c = channelOf(mask);
    if (c.bits == 0) return 0;
    DWORD v = c.bits >= 8 ? static_cast<DWORD>(value) << (c.bits - 8) : static_cast<DWORD>(value) >> (8 - c.bits);
    return (v << c.shift) & mask;
}

int widen(DWORD pixel, DWORD mask) {
    Channel c = channelOf(mask);
    if (c.bits == 0) return 0;
    DWORD v = (pixel & mask) >> c.shift;
    if (c.bits >= 8) return static_cast<int>(v >> (c.bits - 8));
    DWORD top = (1u << c.bits) - 1;
    // Scales with rounding instead of shifting, so that a full channel gives 255. In a 5-bit
    // channel, 25 gives (25 * 255 + 15) / 31 = 206, which narrow turns back into 25.
    return static_cast<int>((v * 255 + top / 2) / top);
}

DWORD nearestIndex(const Palette& palette, COLORREF color) {
    DWORD best = 0;
    // A negative distance marks that no entry has been measured yet. An empty palette leaves the
    // index at 0.
    long bestDistance = -1;
    for (DWORD i = 0; i < palette.size(); ++i) {
        long dr = static_cast<long>((palette[i] >> 16) & 0xFF) - GetRValue(color);
        long dg = static_cast<long>((palette[i] >> 8) & 0xFF) - GetGValue(color);
        long db = static_cast<long>(palette[i] & 0xFF) - GetBValue(color);
        long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0) break;
        }
    }
    return best;
}

// 256 distinct entries, so that a colour read back from an index gives that
// index again: the VGA colours outside the cube, a 6x6x6 colour cube and greys.
Palette makeSystemPalette() {
    Palette p = {0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0x808080};
    for (DWORD r = 0; r < 6; ++r)
        for (DWORD g = 0; g < 6; ++g)
            for (DWORD b = 0; b < 6; ++b) p.push_back((r * 51) << 16 | (g * 51) << 8 | b * 51);
    // The greys run from 2 to 250 in steps of 8, missing the cube's multiples of 51 as well as
    // 0x80 and 0xC0. That keeps the 8 + 216 + 32 entries distinct.
    for (DWORD i = 0; i < 32; ++i) p.push_back((2 + 8 * i) * 0x010101);
    return p;
}

template <typename Word>
void fillWords(BYTE* at, int count, DWORD pixel) {
    Word value = static_cast<Word>(pixel);
    // memcpy makes the store valid at any byte address, whatever the alignment of the row.
    for (int i = 0; i < count; ++i) std::memcpy(at + i * sizeof(Word), &value, sizeof(Word));
}

// Branch-free, so that the compiler can vectorise the composition's hot loop.
template <typename Word>
[[gnu::always_inline]] inline void copyKeyedWords(BYTE* __restrict to, const BYTE* __restrict from, int count,
                                                  DWORD key) {
    // The key is cut to the word's width, so key bits above the pixel's depth play no part in the
    // comparison.
    const Word k = static_cast<Word>(key);
    for (int i = 0; i < count; ++i) {
        Word source, target;
        std::memcpy(&source, from + i * sizeof(Word), sizeof(Word));
        std::memcpy(&target, to + i * sizeof(Word), sizeof(Word));
        // A keyed pixel writes the target's own value back, so every target word in the row is
        // stored, changed or not.
        target = source == k ? target : source;
        std::memcpy(to + i * sizeof(Word), &target, sizeof(Word));
    }
}

[[gnu::always_inline]] inline void copyKeyedRow(BYTE* to, const BYTE* from, int count, int bitsPerPixel, DWORD key) {
    switch (bitsPerPixel) {
    case 8: copyKeyedWords<std::uint8_t>(to, from, count, key); break;
    case 16: copyKeyedWords<std::uint16_t>(to, from, count, key); break;
    case 32: copyKeyedWords<std::uint32_t>(to, from, count, key); break;
    default:
        // Reached with 24-bit pixels, which have no word type of their own: the three bytes are
        // joined, blue lowest, to compare with the key.
        for (int i = 0; i < count; ++i) {
            const BYTE* p = from + 3 * i;
            if ((static_cast<DWORD>(p[2]) << 16 | p[1] << 8 | p[0]) != key) std::memcpy(to + 3 * i, p, 3);
        }
    }
}

// The composition of every frame: one call for the block.
struct KeyedBlock {
    // Both pointers address the block's own top left pixel, with the x offset already added. The
    // pitches are signed, so bottom-up buffers work too.
    BYTE* to;
    std::ptrdiff_t toPitch;
    const BYTE* from;
    std::ptrdiff_t fromPitch;
    int width, height, bitsPerPixel;
    DWORD key;
};

[[gnu::always_inline]] inline void copyKeyedBlock(const KeyedBlock& block) {
    // Byte writes may alias any object, so fields read through the reference might have to be
    // reloaded after each store. A local copy whose address stays here avoids that.
    const KeyedBlock b = block;
    for (int row = 0; row < b.height; ++row)
        copyKeyedRow(b.to + row * b.toPitch, b.from + row * b.fromPitch, b.width, b.bitsPerPixel, b.key);
}

}  // namespace

bool PixelFormat::operator==(const PixelFormat& other) const {
    if (bitsPerPixel != other.bitsPerPixel) return false;
    // Palettes match by pointer first, which spares comparing entries when both formats share one.
    // Two absent palettes are equal; one absent and one present are not.
    if (bitsPerPixel <= 8) return palette == other.palette || (palette && other.palette && *palette == *other.palette);
    // At 24 bits the byte order is fixed, so the masks do not matter for equality.
    if (bitsPerPixel == 24) return true;
    return redMask == other.redMask && greenMask == other.greenMask && blueMask == other.blueMask;
}

PixelFormat MaskedFormat(int bitsPerPixel, DWORD redMask, DWORD greenMask, DWORD blueMask) {
    PixelFormat format;
    format.bitsPerPixel = bitsPerPixel;
    format.redMask = redMask;
    format.greenMask = greenMask;
    format.blueMask = blueMask;
    return format;
}

PixelFormat DisplayFormatOfDepth(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 8: {
        PixelFormat format;
        format.bitsPerPixel = 8;
        format.palette = SystemPalette();
        return format;
    }
    case 16: return MaskedFormat(16, 0xF800, 0x07E0, 0x001F);
    case 24: return MaskedFormat(24, 0xFF0000, 0x00FF00, 0x0000FF);
    default: return MaskedFormat(32, 0xFF0000, 0x00FF00, 0x0000FF);
    }
}

const std::shared_ptr<const Palette>& SystemPalette() {
    // Built once, on the first call. Sharing the one object lets the pointer test in PixelFormat's
    // equality succeed at once.
    static const std::shared_ptr<const Palette> palette = std::make_shared<const Palette>(makeSystemPalette());
    return palette;
}

DWORD PixelFromColor(const PixelFormat& format, COLORREF color) {
    if (format.bitsPerPixel <= 8) return format.palette ? nearestIndex(*format.palette, color) : 0;
    // A 24-bit format needs its masks here as well, although equality ignores them; with zero
    // masks every colour would become 0.
    return narrow(GetRValue(color), format.redMask) | narrow(GetGValue(color), format.greenMask) |
           narrow(GetBValue(color), format.blueMask);
}

COLORREF ColorFromPixel(const PixelFormat& format, DWORD pixel) {
    if (format.bitsPerPixel <= 8) {
        // An index beyond the palette, or a format without one, reads as black.
        if (!format.palette || pixel >= format.palette->size()) return RGB(0, 0, 0);
        DWORD entry = (*format.palette)[pixel];
        return RGB((entry >> 16) & 0xFF, (entry >> 8) & 0xFF, entry & 0xFF);
    }
    return RGB(widen(pixel, format.redMask), widen(pixel, format.greenMask), widen(pixel, format.blueMask));
}

DWORD PixelMask(const PixelFormat& format) {
    // Shifting a 32-bit value by 32 is undefined, hence the separate case for full words.
    return format.bitsPerPixel >= 32 ? 0xFFFFFFFFu : (1u << format.bitsPerPixel) - 1;
}

DWORD PixelBuffer::read(int x, int y) const {
    const BYTE* r = row(y);
    switch (format.bitsPerPixel) {
    // The leftmost pixel sits in the highest bit: x = 10 is bit 5 of byte 1. At 4 bits, likewise,
    // even x uses the high half.
    case 1: return (r[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (r[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F;
    case 8: return r[x];
    case 16: return r[2 * x] | (r[2 * x + 1] << 8);
    case 24: return static_cast<DWORD>(r[3 * x + 2]) << 16 | r[3 * x + 1] << 8 | r[3 * x];
    default: {
        DWORD value;
        std::memcpy(&value, r + 4 * x, 4);
        return value;
    }
    }
}

// Bits of the value above the pixel's depth are dropped. At 1 and 4 bits the byte is read and
// merged, so that neighbouring pixels keep their values.
void PixelBuffer::write(int x, int y, DWORD pixel) const {
    BYTE* r = row(y);
    switch (format.bitsPerPixel) {
    case 1: {
        BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
        r[x / 8] = static_cast<BYTE>((pixel & 1) ? (r[x / 8] | bit) : (r[x / 8] & ~bit));
        break;
    }
    case 4: {
        int shift = (x & 1) ? 0 : 4;
        r[x / 2] = static_cast<BYTE>((r[x / 2] & ~(0x0F << shift)) | ((pixel & 0x0F) << shift));
        break;
    }
    case 8: r[x] = static_cast<BYTE>(pixel); break;
    case 16: fillWords<std::uint16_t>(r + 2 * x, 1, pixel); break;
    case 24:
        r[3 * x] = static_cast<BYTE>(pixel);
        r[3 * x + 1] = static_cast<BYTE>(pixel >> 8);
        r[3 * x + 2] = static_cast<BYTE>(pixel >> 16);
        break;
    default: fillWords<std::uint32_t>(r + 4 * x, 1, pixel);
    }
}

// Needs x0 <= x1: the difference becomes an unsigned length at 8 bits. Depths of 1, 4 and 24 bits
// go through write for each pixel.
void PixelBuffer::fillSpan(int y, int x0, int x1, DWORD pixel) const {
    BYTE* r = row(y);
    switch (format.bitsPerPixel) {
    case 8: std::memset(r + x0, static_cast<BYTE>(pixel), static_cast<std::size_t>(x1 - x0)); break;
    case 16: fillWords<std::uint16_t>(r + 2 * x0, x1 - x0, pixel); break;
    case 32: fillWords<std::uint32_t>(r + 4 * x0, x1 - x0, pixel); break;
    default:
        for (int x = x0; x < x1; ++x) write(x, y, pixel);
    }
}

PixelStore::PixelStore(const PixelFormat& format, int width, int height, bool bottomUp) {
    // Rounds the row up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, so 4 words or 16
    // bytes.
    std::size_t stride = ((static_cast<std::size_t>(width) * format.bitsPerPixel + 31) / 32) * 4;
    memory.assign(stride * static_cast<std::size_t>(height), 0);
    buffer.format = format;
    buffer.width = width;
    buffer.height = height;
    buffer.pitch = bottomUp ? -static_cast<std::ptrdiff_t>(stride) : static_cast<std::ptrdiff_t>(stride);
    // Bottom-up storage puts the top row last in memory, and the negative pitch walks back from
    // there. The pointer leads into memory, so the vector must not be resized afterwards.
    buffer.firstRow = memory.data() + (bottomUp && height > 0 ? stride * (height - 1) : 0);
}

void FillPixels(const PixelBuffer& target, const RECT& rect, DWORD pixel) {
    for (int y = rect.top; y < rect.bottom; ++y) target.fillSpan(y, rect.left, rect.right, pixel);
}

void CopyPixels(const PixelBuffer& target, int x, int y, const PixelBuffer& source, int sourceX, int sourceY, int width,
                int height, const DWORD* key) {
    const int bpp = source.format.bitsPerPixel;
    const bool sameBuffer = target.firstRow == source.firstRow;
    // Keyed rows are copied on the assumption that source and target never overlap.
    const bool sameFormat = source.format == target.format && bpp >= 8 && !(key && sameBuffer);
    // Within one buffer, rows moving down are copied from the bottom up.
    const bool upwards = sameBuffer && y > sourceY;
    // With at least 8 bits per pixel, each x offset is a whole number of bytes.
    if (sameFormat && key)
        return platform::native::InWidestVectors<KeyedBlock, copyKeyedBlock>(
            {target.row(y) + static_cast<std::size_t>(x) * bpp / 8, target.pitch,
             source.row(sourceY) + static_cast<std::size_t>(sourceX) * bpp / 8, source.pitch, width, height, bpp,
             *key});
    DWORD lastPixel = 0;
    // Pixel 0 is converted in advance so that the remembered pair is valid before the first
    // comparison.
    DWORD lastConverted = PixelFromColor(target.format, ColorFromPixel(source.format, 0));
    for (int i = 0; i < height; ++i) {
        // Moving three rows down by one copies rows 2, 1, 0, so each source row is read before it
        // is overwritten.
        int row = upwards ? height - 1 - i : i;
        if (sameFormat) {
            BYTE* to = target.row(y + row) + static_cast<std::size_t>(x) * bpp / 8;
            const BYTE* from = source.row(sourceY + row) + static_cast<std::size_t>(sourceX) * bpp / 8;
            // memmove, because a sideways move within one buffer overlaps itself in the row.
            std::memmove(to, from, static_cast<std::size_t>(width) * bpp / 8);
            continue;
        }
        for (int col = 0; col < width; ++col) {
            DWORD pixel = source.read(sourceX + col, sourceY + row);
            // The key is a raw value in the source's format, compared before conversion.
            if (key && pixel == *key) continue;
            if (pixel != lastPixel) {
                lastPixel = pixel;
                lastConverted = PixelFromColor(target.format, ColorFromPixel(source.format, pixel));
            }
            target.write(x + col, y + row, lastConverted);
        }
    }
}

// The output has no row padding, so the destination must hold width times height values of the
// block.
void CopyToXrgb(const PixelBuffer& source, const RECT& block, std::uint32_t* to) {
    for (int y = block.top; y < block.bottom; ++y)
        for (int x = block.left; x < block.right; ++x) {
            const COLORREF c = ColorFromPixel(source.format, source.read(x, y));
            *to++ = static_cast<std::uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
        }
}

}  // namespace platform
