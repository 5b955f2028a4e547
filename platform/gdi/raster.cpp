// BitBlt: block transfers with raster operations between colour and
// monochrome bitmaps.
#include <algorithm>
#include <optional>

#include "platform/gdi.h"
#include "platform/gdi/objects.h"

namespace {

using platform::PixelBuffer;
using platform::PixelFormat;

// BitBlt refuses other operations, which lets the default branch of combine stand for SRCCOPY.
bool supported(DWORD rop) { return rop == SRCCOPY || rop == NOTSRCCOPY || rop == SRCAND || rop == SRCPAINT; }

// The bits that carry a pixel's value; NOT leaves the others clear.
DWORD valueBits(const PixelFormat& format) {
    // An 8-8-8 format at 32 bits yields 0x00FFFFFF, so an inverted pixel keeps its top byte zero.
    if (format.bitsPerPixel <= 8) return platform::PixelMask(format);
    return format.redMask | format.greenMask | format.blueMask;
}

// Both operands must already be in the target's format, since the operations work on raw bits. At
// 5-6-5, inverting 0xF800 gives 0x07FF.
DWORD combine(DWORD rop, DWORD target, DWORD source, DWORD bits) {
    switch (rop) {
    case NOTSRCCOPY: return ~source & bits;
    case SRCAND: return target & source;
    case SRCPAINT: return target | source;
    default: return source;
    }
}

// Turns source pixel values into the target's, by GDI's monochrome rules or
// through colours; remembers the last pixel, since blocks repeat them.
class Conversion {
public:
    // Keeps references to both contexts' formats, so their pixel buffers must outlive the
    // conversion.
    Conversion(HDC target, HDC source) : m_to(target->pixels().format), m_from(source->pixels().format) {
        // Two monochrome bitmaps exchange their bits unchanged, even if their palettes differ.
        if (source->monochrome() == target->monochrome()) {
            m_rule = source->monochrome() || m_to == m_from ? Rule::Same : Rule::ThroughColours;
        } else if (source->monochrome()) {
            m_rule = Rule::Widen;
            // Going from monochrome to colour, the target context supplies the colours, and both
            // are converted once here.
            m_ofZero = platform::PixelFromColor(m_to, target->textColor);
            m_ofOne = platform::PixelFromColor(m_to, target->bkColor);
        } else {
            m_rule = Rule::Narrow;
            // Going from colour to monochrome, the source context's background decides. It is held
            // in the source's format so that pixels compare directly: with a white background at
            // 5-6-5, 0xFFFF becomes 1 and anything else 0.
            m_background = platform::PixelFromColor(m_from, source->bkColor);
        }
        m_lastConverted = platform::PixelFromColor(m_to, platform::ColorFromPixel(m_from, m_lastPixel));
    }

    DWORD operator()(DWORD pixel) {
        switch (m_rule) {
        case Rule::Same: return pixel;
        case Rule::Narrow: return pixel == m_background ? 1 : 0;
        case Rule::Widen: return (pixel & 1) ? m_ofOne : m_ofZero;
        case Rule::ThroughColours: break;
        }
        if (pixel != m_lastPixel) {
            m_lastPixel = pixel;
            m_lastConverted = platform::PixelFromColor(m_to, platform::ColorFromPixel(m_from, pixel));
        }
        return m_lastConverted;
    }

private:
    enum class Rule { Same, ThroughColours, Narrow, Widen };
    const PixelFormat& m_to;
    const PixelFormat& m_from;
    Rule m_rule;
    DWORD m_background = 0;           // colour to monochrome
    DWORD m_ofZero = 0, m_ofOne = 0;  // monochrome to colour
    DWORD m_lastPixel = 0, m_lastConverted = 0;
};

void transfer(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
    const PixelBuffer& to = dc->pixels();
    const PixelBuffer* from = &source->pixels();
    // A block overlapping itself is read whole before it is written.
    std::optional<platform::PixelStore> copy;
    // Sharing the first row means sharing the pixels. The copy holds just the block, so reading
    // restarts at its corner; its format is the source's, which keeps the conversion below valid.
    if (from->firstRow == to.firstRow) {
        copy.emplace(from->format, width, height, false);
        platform::CopyPixels(copy->buffer, 0, 0, *from, sourceX, sourceY, width, height, nullptr);
        from = &copy->buffer;
        sourceX = sourceY = 0;
    }
    Conversion convert(dc, source);
    const DWORD bits = valueBits(to.format);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            DWORD pixel = convert(from->read(sourceX + col, sourceY + row));
            // Source bits are converted before they are combined, so AND and OR act on two values
            // of the target's format.
            to.write(x + col, y + row, combine(rop, to.read(x + col, y + row), pixel, bits));
        }
}

}  // namespace

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
    if (dc == nullptr || source == nullptr || !supported(rop) || width < 0 || height < 0) return FALSE;
    const PixelBuffer& to = dc->pixels();
    const PixelBuffer& from = source->pixels();
    // Clip the block against both buffers, moving both corners together.
    int shiftX = std::max({0, -x, -sourceX}), shiftY = std::max({0, -y, -sourceY});
    // With x = -3, sourceX = -5 and width 20, the shift is 5, giving x = 2, sourceX = 0 and width
    // 15.
    x += shiftX, sourceX += shiftX, width -= shiftX;
    y += shiftY, sourceY += shiftY, height -= shiftY;
    width = std::min({width, to.width - x, from.width - sourceX});
    height = std::min({height, to.height - y, from.height - sourceY});
    // A block clipped away entirely counts as success, unlike the rejected arguments above.
    if (width <= 0 || height <= 0) return TRUE;
    // Mixed monochrome and colour contexts need transfer, because CopyPixels knows nothing of text
    // and background colours.
    if (rop == SRCCOPY && dc->monochrome() == source->monochrome())
        platform::CopyPixels(to, x, y, from, sourceX, sourceY, width, height, nullptr);
    else
        transfer(dc, x, y, width, height, source, sourceX, sourceY, rop);
    return TRUE;
}
