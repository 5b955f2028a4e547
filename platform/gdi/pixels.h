// Pixel buffers shared by the GDI and DirectDraw stand-ins.
//
// Contract:
// - A pixel value is the raw content of one pixel: a palette index at 1, 4 and 8
//   bits; masked channels at 16 and 32 bits (little-endian words); blue, green,
//   red bytes at 24 bits, read as 0x00RRGGBB.
// - A colour becomes a pixel value by keeping the top bits of each channel, or,
//   with a palette, as the index of the nearest entry (the first of equals). A
//   pixel value becomes a colour with each channel widened to 8 bits, so white
//   stays white.
// - The display format is the real screen's (a 16-bit screen uses 5-6-5, any
//   deeper one 32 bits) unless emulated: 8 bits with the system palette, 16, 24
//   or 32 bits. Without a screen it is 32 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win_types.h"

namespace platform {

using Palette = std::vector<DWORD>;  // 0x00RRGGBB entries

struct PixelFormat {
    int bitsPerPixel = 32;
    DWORD redMask = 0;
    DWORD greenMask = 0;
    DWORD blueMask = 0;
    std::shared_ptr<const Palette> palette;

    bool operator==(const PixelFormat& other) const;
};

PixelFormat MaskedFormat(int bitsPerPixel, DWORD redMask, DWORD greenMask, DWORD blueMask);
// The 5-6-5, 24-bit or 8-8-8 format, or 8 bits with the system palette.
PixelFormat DisplayFormatOfDepth(int bitsPerPixel);
const std::shared_ptr<const Palette>& SystemPalette();

DWORD PixelFromColor(const PixelFormat& format, COLORREF color);
COLORREF ColorFromPixel(const PixelFormat& format, DWORD pixel);
// The bits a pixel value of the format can hold.
DWORD PixelMask(const PixelFormat& format);

// A view of pixels in memory; rows may run in either direction (pitch < 0 for
// bottom-up storage).
struct PixelBuffer {
    BYTE* firstRow = nullptr;
    std::ptrdiff_t pitch = 0;
    int width = 0;
    int height = 0;
    PixelFormat format;

    BYTE* row(int y) const { return firstRow + pitch * y; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    DWORD read(int x, int y) const;
    void write(int x, int y, DWORD pixel) const;
    // Writes pixels x0 to x1 - 1 of row y, which must lie inside.
    void fillSpan(int y, int x0, int x1, DWORD pixel) const;
};

// Owned pixel memory, zeroed; rows padded to 4 bytes.
struct PixelStore {
    PixelStore(const PixelFormat& format, int width, int height, bool bottomUp);
    std::vector<BYTE> memory;
    PixelBuffer buffer;
};

// Fills a rectangle, already clipped to the buffer.
void FillPixels(const PixelBuffer& target, const RECT& rect, DWORD pixel);
// Copies a width by height block, already clipped to both buffers, converting
// through colours when the formats differ. With a key, source pixels equal to it
// are left out.
void CopyPixels(const PixelBuffer& target, int x, int y, const PixelBuffer& source, int sourceX, int sourceY,
                int width, int height, const DWORD* key);

// A block of pixels, already clipped to the buffer, as rows of XRGB values
// (0x00RRGGBB), one after the other.
void CopyToXrgb(const PixelBuffer& source, const RECT& block, std::uint32_t* to);

// Display format: the emulated depth when one is set (0 clears it), else the
// real screen's.
int DisplayBitsPerPixel();
void SetEmulatedDisplayBitsPerPixel(int bitsPerPixel);

}  // namespace platform
