/*
 * Keeps pens, brushes, bitmaps and device contexts as heap objects and draws in software. A
 * context's pixels() yields its surface's buffer or else its selected bitmap's; drawing calls
 * convert colours to that buffer's format and write clipped points and spans. Selecting an object
 * raises its selection count and lowers that of the one replaced. DeleteObject refuses while the
 * count is above zero, so an object must be selected out, or its context freed, first. Stock
 * objects are built once, shared between contexts and left out of the counting.
 */
#include "platform/gdi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/gdi/bitmap_file.h"
#include "platform/gdi/objects.h"

// A device context draws into a memory bitmap or into a surface's pixels.
struct HDC__ {
    // Shared ownership keeps the pixels alive as long as the context. When set, it takes
    // precedence over bitmap and SelectObject refuses bitmaps.
    std::shared_ptr<platform::PixelStore> surface;
    // Not owned, and null in a surface context; memory contexts start with the shared default
    // bitmap. The pen and brush are not owned either.
    HBITMAP bitmap = nullptr;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    POINT position{0, 0};

    // Needs a surface or a bitmap to be set. The reference belongs to the current store, so it
    // must be fetched again after another bitmap is selected.
    const platform::PixelBuffer& pixels() const { return surface ? surface->buffer : bitmap->store.buffer; }
};

namespace {

using platform::PixelBuffer;

GdiBrush* stockBrush(UINT style, COLORREF color) {
    auto* brush = new GdiBrush;
    // The flag makes DeleteObject refuse the object and countSelection pass over it.
    brush->stock = true;
    brush->style = style;
    brush->color = color;
    return brush;
}

GdiPen* stockPen(int style, COLORREF color) {
    auto* pen = new GdiPen;
    pen->stock = true;
    pen->style = style;
    pen->color = color;
    return pen;
}

// Stock objects live for the whole process.
HGDIOBJ* stockObjects() {
    // GetStockObject uses its index directly, so the order here must follow the constants from
    // WHITE_BRUSH to NULL_PEN.
    static HGDIOBJ objects[] = {
        stockBrush(BS_SOLID, RGB(255, 255, 255)),
        stockBrush(BS_SOLID, RGB(192, 192, 192)),
        stockBrush(BS_SOLID, RGB(128, 128, 128)),
        stockBrush(BS_SOLID, RGB(64, 64, 64)),
        stockBrush(BS_SOLID, RGB(0, 0, 0)),
        stockBrush(BS_NULL, 0),
        stockPen(PS_SOLID, RGB(255, 255, 255)),
        stockPen(PS_SOLID, RGB(0, 0, 0)),
        stockPen(PS_NULL, 0),
    };
    return objects;
}

HBITMAP defaultBitmap() {
    // One 1x1 bitmap serves all new memory contexts. Being stock, it keeps a selection count of
    // zero, so SelectObject can put it back into one context while others still hold it.
    static HBITMAP bitmap = [] {
        platform::PixelFormat mono;
        mono.bitsPerPixel = 1;
        mono.palette = std::make_shared<const platform::Palette>(platform::Palette{0x000000, 0xFFFFFF});
        auto* b = new GdiBitmap(mono, 1, 1, true);
        b->stock = true;
        return b;
    }();
    return bitmap;
}

template <typename T>
void countSelection(T* object, int change) {
    // Accepts null because a surface context has no bitmap to count.
    if (object && !object->stock) object->selections += change;
}

HDC newDC() {
    auto* dc = new HDC__;
    // Stock objects need no counting, so the slots are set directly. The drawing functions rely on
    // both being non-null.
    dc->pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    dc->brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    return dc;
}

// Must run before a context is deleted; otherwise its objects would keep their counts and
// DeleteObject would refuse them for good.
void deselectAll(HDC dc) {
    countSelection(dc->bitmap, -1);
    countSelection(dc->pen, -1);
    countSelection(dc->brush, -1);
}

template <typename T>
T* swapSelection(T*& slot, T* object) {
    T* previous = slot;
    // Selecting the object already in the slot takes one off and adds one, leaving its count as it
    // was. The previous object goes back to the caller, who can select it again later.
    countSelection(previous, -1);
    countSelection(object, +1);
    slot = object;
    return previous;
}

void plot(const PixelBuffer& pixels, int x, int y, DWORD pixel) {
    if (pixels.contains(x, y)) pixels.write(x, y, pixel);
}

void span(const PixelBuffer& pixels, int y, int x0, int x1, DWORD pixel) {
    // A row outside the buffer is dropped here, and the columns are clipped below, so fillSpan
    // gets a non-empty range inside the buffer.
    if (y < 0 || y >= pixels.height) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, pixels.width);
    if (x0 < x1) pixels.fillSpan(y, x0, x1, pixel);
}

// Bresenham's line from (x0, y0) towards (x1, y1), the end point left out.
void line(const PixelBuffer& pixels, int x0, int y0, int x1, int y1, DWORD pixel) {
    // For a steep line from (0, 0) to (2, 3), dx is 2, dy is -3 and error starts at -1. The loop
    // plots (0, 0), (1, 1) and (1, 2), and ends when it reaches (2, 3). Equal end points plot
    // nothing.
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    while (x0 != x1 || y0 != y1) {
        plot(pixels, x0, y0, pixel);
        int twice = 2 * error;
        if (twice >= dy) error += dy, x0 += sx;
        if (twice <= dx) error += dx, y0 += sy;
    }
}

bool hasPen(HDC dc) { return dc->pen->style != PS_NULL; }
bool hasBrush(HDC dc) { return dc->brush->style != BS_NULL; }

// Even-odd fill sampled at pixel centres.
void fillPolygon(const PixelBuffer& pixels, const POINT* points, int count, DWORD pixel) {
    LONG top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) top = std::min(top, points[i].y), bottom = std::max(bottom, points[i].y);
    std::vector<double> crossings;
    for (int y = std::max<int>(top, 0); y < std::min<int>(bottom, pixels.height); ++y) {
        // Sampling halfway between whole coordinates keeps vertices off the sampled line, so a
        // closed outline gives an even number of crossings.
        double centre = y + 0.5;
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            const POINT& a = points[i];
            const POINT& b = points[(i + 1) % count];
            // An edge counts only if its ends lie on opposite sides of the centre; a horizontal
            // one never does, so b.y - a.y is not zero below.
            if ((centre >= a.y) == (centre >= b.y)) continue;
            crossings.push_back(a.x + (centre - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        // Sorted crossings pair up as entry and exit. For the triangle (0, 0), (4, 0), (0, 4), row
        // 1 has its centre at 1.5 and crossings at 0 and 2.5, which round to the span 0 to 2:
        // columns 0 and 1.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
            span(pixels, y, static_cast<int>(std::ceil(crossings[i] - 0.5)),
                 static_cast<int>(std::ceil(crossings[i + 1] - 0.5)), pixel);
    }
}

}  // namespace

HGDIOBJ GetStockObject(int index) {
    // Guards the table lookup, which has no bounds check of its own.
    if (index < WHITE_BRUSH || index > NULL_PEN) return nullptr;
    return stockObjects()[index];
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto* brush = new GdiBrush;
    brush->color = color;
    return brush;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (dc == nullptr || object == nullptr) return nullptr;
    // The object's real type picks the slot. Brushes and pens may be selected into several
    // contexts at once; the count records how many.
    if (auto* brush = dynamic_cast<GdiBrush*>(object)) return swapSelection(dc->brush, brush);
    if (auto* pen = dynamic_cast<GdiPen*>(object)) return swapSelection(dc->pen, pen);
    auto* bitmap = dynamic_cast<GdiBitmap*>(object);
    // A bitmap can be in one context at a time. Selecting it again, even into the context that
    // holds it, returns null and changes nothing.
    if (bitmap == nullptr || dc->surface || bitmap->selections > 0) return nullptr;
    return swapSelection(dc->bitmap, bitmap);
}

BOOL DeleteObject(HGDIOBJ object) {
    if (object == nullptr || object->stock) return FALSE;
    int selections = 0;
    if (auto* brush = dynamic_cast<GdiBrush*>(object)) selections = brush->selections;
    if (auto* pen = dynamic_cast<GdiPen*>(object)) selections = pen->selections;
    if (auto* bitmap = dynamic_cast<GdiBitmap*>(object)) selections = bitmap->selections;
    // Deleting a selected object would leave a context with a dangling pointer, so the caller must
    // select another one in its place first.
    if (selections > 0) return FALSE;
    delete object;
    return TRUE;
}

HDC CreateCompatibleDC(HDC) {
    HDC dc = newDC();
    // The context argument is ignored. Until a real bitmap is selected, drawing reaches a single
    // pixel.
    dc->bitmap = defaultBitmap();
    return dc;
}

BOOL DeleteDC(HDC dc) {
    // Surface contexts are refused here and freed by ReleaseSurfaceDC instead.
    if (dc == nullptr || dc->surface) return FALSE;
    deselectAll(dc);
    delete dc;
    return TRUE;
}

int GetObject(HGDIOBJ object, int size, LPVOID buffer) {
    auto* bitmap = dynamic_cast<GdiBitmap*>(object);
    // A null object also ends here, since dynamic_cast turns null into null. Only bitmaps are
    // described; other objects give 0.
    if (bitmap == nullptr || buffer == nullptr || size < static_cast<int>(sizeof(BITMAP))) return 0;
    const PixelBuffer& pixels = bitmap->store.buffer;
    auto* out = static_cast<BITMAP*>(buffer);
    out->bmType = 0;
    out->bmWidth = pixels.width;
    out->bmHeight = pixels.height;
    // pitch can be negative, depending on the row order, while bmWidthBytes reports just the size
    // of a row.
    out->bmWidthBytes = static_cast<LONG>(std::abs(pixels.pitch));
    out->bmPlanes = 1;
    out->bmBitsPixel = static_cast<WORD>(pixels.format.bitsPerPixel);
    out->bmBits = bitmap->store.memory.data();
    return sizeof(BITMAP);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset) {
    // Cleared before the checks, so a caller never finds a stale pointer after a failure.
    if (bits) *bits = nullptr;
    if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr || offset != 0) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int bpp = h.biBitCount;
    long height = std::labs(h.biHeight);
    // The area limit is 64 MiB / 4 = 16,777,216 pixels, so 16384 x 1024 passes and 16384 x 1025
    // fails. The width is widened to size_t before the multiplication so that the product can't
    // wrap.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biWidth <= 0 || height == 0 ||
        h.biWidth > platform::MaxBitmapSide || height > platform::MaxBitmapSide ||
        static_cast<std::size_t>(h.biWidth) * height > platform::MaxBitmapBytes / 4)
        return nullptr;
    // Steps over biSize bytes rather than the size of the struct, because later header versions
    // are longer.
    const auto* colors = reinterpret_cast<const BYTE*>(info) + h.biSize;
    platform::PixelFormat format;
    format.bitsPerPixel = bpp;
    if (bpp == 1 || bpp == 4 || bpp == 8) {
        if (h.biCompression != BI_RGB) return nullptr;
        DWORD capacity = 1u << bpp;
        // Zero means a full table. At 4 bits, 0 or 300 reads 16 entries, while 10 reads ten and
        // leaves the other six black, so each possible index has an entry.
        DWORD used = (h.biClrUsed == 0 || h.biClrUsed > capacity) ? capacity : h.biClrUsed;
        auto palette = std::make_shared<platform::Palette>(capacity, 0);
        for (DWORD i = 0; i < used; ++i) {
            // Entries are stored blue, green, red, reserved: the bytes 10 20 30 00 (hex) become
            // 0x302010.
            const BYTE* q = colors + 4 * i;
            (*palette)[i] = static_cast<DWORD>(q[2]) << 16 | q[1] << 8 | q[0];
        }
        format.palette = palette;
    } else if ((bpp == 16 || bpp == 32) && h.biCompression == BI_BITFIELDS) {
        const auto* masks = reinterpret_cast<const DWORD*>(colors);
        format = platform::MaskedFormat(bpp, masks[0], masks[1], masks[2]);
    } else if (h.biCompression == BI_RGB && (bpp == 16 || bpp == 24 || bpp == 32)) {
        format = bpp == 16 ? platform::MaskedFormat(16, 0x7C00, 0x03E0, 0x001F)
                           : platform::MaskedFormat(bpp, 0xFF0000, 0x00FF00, 0x0000FF);
    } else {
        return nullptr;
    }
    // By DIB convention a positive biHeight means bottom-up rows. The sign travels in the last
    // argument and the size is passed as an absolute value.
    auto* bitmap = new GdiBitmap(format, h.biWidth, static_cast<int>(height), h.biHeight > 0);
    // The caller gets a pointer into the bitmap's own memory, valid until the bitmap is deleted.
    if (bits) *bits = bitmap->store.memory.data();
    return bitmap;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    if (dc == nullptr) return FALSE;
    if (previous) *previous = dc->position;
    dc->position = {x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    if (dc == nullptr) return FALSE;
    if (hasPen(dc)) {
        const PixelBuffer& pixels = dc->pixels();
        line(pixels, dc->position.x, dc->position.y, x, y, platform::PixelFromColor(pixels.format, dc->pen->color));
    }
    // Updated whether or not a pen drew, so a chain of calls continues from the right point.
    dc->position = {x, y};
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
    if (dc == nullptr || points == nullptr || count < 2) return FALSE;
    const PixelBuffer& pixels = dc->pixels();
    // Filled before the outline, which would otherwise be painted over. With two points the paired
    // crossings coincide and nothing is filled.
    if (hasBrush(dc)) fillPolygon(pixels, points, count, platform::PixelFromColor(pixels.format, dc->brush->color));
    if (hasPen(dc)) {
        DWORD pixel = platform::PixelFromColor(pixels.format, dc->pen->color);
        for (int i = 0; i < count; ++i) {
            const POINT& a = points[i];
            const POINT& b = points[(i + 1) % count];
            line(pixels, a.x, a.y, b.x, b.y, pixel);
        }
    }
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    if (dc == nullptr) return FALSE;
    if (right <= left || bottom <= top) return TRUE;
    const PixelBuffer& pixels = dc->pixels();
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
    auto covered = [&](int x, int y) {
        if (x < left || x >= right || y < top || y >= bottom) return false;
        // Measures from the pixel's centre, scaled so that the ellipse has radius 1. In a 4 x 4
        // box at the origin, (0, 0) gives 0.5625 + 0.5625 = 1.125 and is outside, while (1, 0)
        // gives 0.0625 + 0.5625 = 0.625 and is inside.
        double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
        return u * u + v * v <= 1.0;
    };
    const DWORD penPixel = platform::PixelFromColor(pixels.format, dc->pen->color);
    const DWORD brushPixel = platform::PixelFromColor(pixels.format, dc->brush->color);
    for (int y = std::max(top, 0); y < std::min(bottom, pixels.height); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, pixels.width); ++x) {
            if (!covered(x, y)) continue;
            bool edge = !covered(x - 1, y) || !covered(x + 1, y) || !covered(x, y - 1) || !covered(x, y + 1);
            // With a null pen the edge pixels fall to the brush, so the fill reaches the rim; with
            // a null brush just the outline is drawn.
            bool penned = edge && hasPen(dc);
            if (penned || hasBrush(dc)) plot(pixels, x, y, penned ? penPixel : brushPixel);
        }
    }
    return TRUE;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    if (dc == nullptr || !dc->pixels().contains(x, y)) return CLR_INVALID;
    const PixelBuffer& pixels = dc->pixels();
    return platform::ColorFromPixel(pixels.format, pixels.read(x, y));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    if (dc == nullptr || !dc->pixels().contains(x, y)) return CLR_INVALID;
    const PixelBuffer& pixels = dc->pixels();
    DWORD pixel = platform::PixelFromColor(pixels.format, color);
    pixels.write(x, y, pixel);
    // Converting back shows the caller what the format could hold.
    return platform::ColorFromPixel(pixels.format, pixel);
}

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
    if (dc == nullptr || source == nullptr || rop != SRCCOPY || width < 0 || height < 0) return FALSE;
    const PixelBuffer& to = dc->pixels();
    const PixelBuffer& from = source->pixels();
    // Clip the block against both buffers, moving both corners together.
    int shiftX = std::max({0, -x, -sourceX}), shiftY = std::max({0, -y, -sourceY});
    // With x = -2, sourceX = 1 and width = 5, the shift is 2, giving x = 0, sourceX = 3 and width
    // = 3, so each source pixel keeps its place in the target.
    x += shiftX, sourceX += shiftX, width -= shiftX;
    y += shiftY, sourceY += shiftY, height -= shiftY;
    width = std::min({width, to.width - x, from.width - sourceX});
    height = std::min({height, to.height - y, from.height - sourceY});
    // A block clipped away entirely copies nothing, yet the call still succeeds.
    if (width > 0 && height > 0) platform::CopyPixels(to, x, y, from, sourceX, sourceY, width, height, nullptr);
    return TRUE;
}

namespace platform {

HDC CreateSurfaceDC(std::shared_ptr<PixelStore> pixels) {
    HDC dc = newDC();
    // The store must not be null: bitmap stays null here, so pixels() would have nothing to fall
    // back on.
    dc->surface = std::move(pixels);
    return dc;
}

void ReleaseSurfaceDC(HDC dc) {
    if (dc == nullptr) return;
    // Gives up the pen and brush counts; deleting the context then drops its share of the surface.
    deselectAll(dc);
    delete dc;
}

}  // namespace platform
