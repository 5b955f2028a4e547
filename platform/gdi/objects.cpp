// GDI objects and device contexts: creation, selection, deletion, the
// context's colours, and the count of live objects that tests read.
#include "platform/gdi/objects.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <utility>

#include "platform/gdi.h"
#include "platform/gdi/bitmap_file.h"
#include "platform/gdi_testing.h"

namespace {

using platform::PixelBuffer;

// Creates GDI objects and device contexts and tracks which objects are in use. An object is
// counted as live from its constructor on, unless it is made stock. SelectObject puts an object in
// a context's slot and adjusts the selection counts, and DeleteObject refuses an object whose
// count is above zero. So an object must be selected out, or its context ended, before it can be
// deleted. Contexts start in newDC and end in deleteDC, reached through the release call that
// matches their kind.
std::array<std::atomic<int>, 5> g_liveObjects{};
std::atomic<int> g_liveContexts{0};

// The enum value is the index, so the array needs one slot for each GdiKind.
std::atomic<int>& liveCount(GdiKind kind) { return g_liveObjects[static_cast<std::size_t>(kind)]; }

template <typename T>
T* stock(T* object) {
    object->makeStock();
    return object;
}

GdiBrush* stockBrush(UINT style, COLORREF color) {
    auto* brush = stock(new GdiBrush);
    brush->style = style;
    brush->color = color;
    return brush;
}

GdiPen* stockPen(int style, COLORREF color) {
    auto* pen = stock(new GdiPen);
    pen->style = style;
    pen->color = color;
    return pen;
}

// Stock objects live for the whole process.
HGDIOBJ* stockObjects() {
    // GetStockObject indexes this table directly, so the order must follow the constants from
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

// All monochrome bitmaps share one palette, with index 0 black and 1 white.
platform::PixelFormat monochromeFormat() {
    static const auto blackAndWhite = std::make_shared<const platform::Palette>(platform::Palette{0x000000, 0xFFFFFF});
    platform::PixelFormat mono;
    mono.bitsPerPixel = 1;
    mono.palette = blackAndWhite;
    return mono;
}

// Gives a new memory context pixels to refer to before a real bitmap is selected. Being stock, it
// is never counted as selected, so many contexts can hold it at once.
HBITMAP defaultBitmap() {
    static HBITMAP bitmap = [] {
        auto* b = stock(new GdiBitmap(monochromeFormat(), 1, 1, true));
        // Makes CreateCompatibleBitmap return a monochrome bitmap for a memory context that still
        // holds this one.
        b->monochrome = true;
        return b;
    }();
    return bitmap;
}

HFONT defaultFont() {
    static HFONT font = [] {
        auto* f = stock(new GdiFont);
        f->height = -12;
        return f;
    }();
    return font;
}

// Null is allowed because surface and screen contexts have no bitmap. Stock objects stay at zero
// selections.
void countSelection(GdiObject* object, int change) {
    if (object && !object->stock) object->selections += change;
}

// The defaults are stock, so they go in without being counted. The caller must still set a bitmap
// or a surface, since pixels() needs one of them.
HDC newDC(HDC__::Kind kind) {
    auto* dc = new HDC__(kind);
    dc->pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    dc->brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    dc->font = defaultFont();
    return dc;
}

// Gives back the selections but leaves the objects alive; their creators can delete them
// afterwards.
void deleteDC(HDC dc) {
    countSelection(dc->bitmap, -1);
    countSelection(dc->pen, -1);
    countSelection(dc->brush, -1);
    countSelection(dc->font, -1);
    delete dc;
}

// Returns the old object so that the caller can restore it later. Selecting the object already in
// the slot leaves its count unchanged.
template <typename T>
T* swapSelection(T*& slot, T* object) {
    T* previous = slot;
    countSelection(previous, -1);
    countSelection(object, +1);
    slot = object;
    return previous;
}

}  // namespace

GdiObject::GdiObject(GdiKind kind) : kind(kind) { ++liveCount(kind); }

// A stock object already left the count in makeStock.
GdiObject::~GdiObject() {
    if (!stock) --liveCount(kind);
}

// The test keeps a second call from lowering the count twice.
void GdiObject::makeStock() {
    if (!stock) --liveCount(kind);
    stock = true;
}

HDC__::HDC__(Kind kind) : kind(kind) { ++g_liveContexts; }
HDC__::~HDC__() { --g_liveContexts; }

HGDIOBJ GetStockObject(int index) {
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
    switch (object->kind) {
    case GdiKind::Brush: return swapSelection(dc->brush, static_cast<HBRUSH>(object));
    case GdiKind::Pen: return swapSelection(dc->pen, static_cast<HPEN>(object));
    case GdiKind::Font: return swapSelection(dc->font, static_cast<HFONT>(object));
    case GdiKind::Bitmap: {
        auto* bitmap = static_cast<HBITMAP>(object);
        // A bitmap goes only into a memory context, and only into one at a time. Selecting it
        // again where it already is also gives null.
        if (dc->kind != HDC__::Kind::Memory || bitmap->selections > 0) return nullptr;
        return swapSelection(dc->bitmap, bitmap);
    }
    case GdiKind::Region: return nullptr;
    }
    return nullptr;
}

// The virtual destructor lets this one call free any kind of object.
BOOL DeleteObject(HGDIOBJ object) {
    if (object == nullptr || object->stock || object->selections > 0) return FALSE;
    delete object;
    return TRUE;
}

HDC CreateCompatibleDC(HDC) {
    HDC dc = newDC(HDC__::Kind::Memory);
    dc->bitmap = defaultBitmap();
    return dc;
}

BOOL DeleteDC(HDC dc) {
    if (dc == nullptr || dc->kind != HDC__::Kind::Memory) return FALSE;
    deleteDC(dc);
    return TRUE;
}

// Only the whole screen, a null window, is supported. The 0 by 0 surface lets nothing be drawn but
// carries the display format, fixed at this moment, for CreateCompatibleBitmap to copy.
HDC GetDC(HWND window) {
    if (window != nullptr) return nullptr;
    HDC dc = newDC(HDC__::Kind::Screen);
    dc->surface = std::make_shared<platform::PixelStore>(
        platform::DisplayFormatOfDepth(platform::DisplayBitsPerPixel()), 0, 0, false);
    return dc;
}

int ReleaseDC(HWND window, HDC dc) {
    if (window != nullptr || dc == nullptr || dc->kind != HDC__::Kind::Screen) return 0;
    deleteDC(dc);
    return 1;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    if (dc == nullptr || width < 1 || height < 1 || width > platform::MaxBitmapSide || height > platform::MaxBitmapSide)
        return nullptr;
    // Monochrome follows the selected bitmap, not the bit depth: a 1-bit DIB section does not
    // count as monochrome.
    const bool mono = dc->monochrome();
    auto* bitmap = new GdiBitmap(mono ? monochromeFormat() : dc->pixels().format, width, height, false);
    bitmap->monochrome = mono;
    return bitmap;
}

int GetObject(HGDIOBJ object, int size, LPVOID buffer) {
    if (object == nullptr || object->kind != GdiKind::Bitmap || buffer == nullptr ||
        size < static_cast<int>(sizeof(BITMAP)))
        return 0;
    auto* bitmap = static_cast<HBITMAP>(object);
    const PixelBuffer& pixels = bitmap->store.buffer;
    auto* out = static_cast<BITMAP*>(buffer);
    out->bmType = 0;
    out->bmWidth = pixels.width;
    out->bmHeight = pixels.height;
    // The pitch is negative for bottom-up storage, but callers expect a plain byte count.
    out->bmWidthBytes = static_cast<LONG>(std::abs(pixels.pitch));
    out->bmPlanes = 1;
    out->bmBitsPixel = static_cast<WORD>(pixels.format.bitsPerPixel);
    // Points into the bitmap's own memory, in storage order, and is valid only while the bitmap
    // lives.
    out->bmBits = bitmap->store.memory.data();
    return sizeof(BITMAP);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset) {
    // Cleared first, so every failure below leaves the caller with null.
    if (bits) *bits = nullptr;
    if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr || offset != 0) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int bpp = h.biBitCount;
    // The sign of biHeight only gives the row order; it is used again when the bitmap is made.
    long height = std::labs(h.biHeight);
    // The area limit counts 4 bytes a pixel whatever the depth: 4096 by 4096 just fits.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biWidth <= 0 || height == 0 ||
        h.biWidth > platform::MaxBitmapSide || height > platform::MaxBitmapSide ||
        static_cast<std::size_t>(h.biWidth) * height > platform::MaxBitmapBytes / 4)
        return nullptr;
    const auto* colors = reinterpret_cast<const BYTE*>(info) + h.biSize;
    platform::PixelFormat format;
    format.bitsPerPixel = bpp;
    if (bpp == 1 || bpp == 4 || bpp == 8) {
        if (h.biCompression != BI_RGB) return nullptr;
        DWORD capacity = 1u << bpp;
        // At 4 bits the capacity is 16: a biClrUsed of 0 or 20 reads 16 entries, and 5 reads 5.
        // The caller's table must hold that many.
        DWORD used = (h.biClrUsed == 0 || h.biClrUsed > capacity) ? capacity : h.biClrUsed;
        // Sized to the full capacity so that every index has an entry; those not supplied stay
        // black.
        auto palette = std::make_shared<platform::Palette>(capacity, 0);
        for (DWORD i = 0; i < used; ++i) {
            // Entries are stored blue, green, red, unused: bytes 10 20 30 00 in hex become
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
    // A positive biHeight means the rows are stored bottom-up.
    auto* bitmap = new GdiBitmap(format, h.biWidth, static_cast<int>(height), h.biHeight > 0);
    if (bits) *bits = bitmap->store.memory.data();
    return bitmap;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    if (dc == nullptr) return CLR_INVALID;
    return std::exchange(dc->bkColor, color);
}

COLORREF GetBkColor(HDC dc) { return dc ? dc->bkColor : CLR_INVALID; }

COLORREF SetTextColor(HDC dc, COLORREF color) {
    if (dc == nullptr) return CLR_INVALID;
    return std::exchange(dc->textColor, color);
}


// An unknown mode changes nothing and returns 0.
int SetBkMode(HDC dc, int mode) {
    if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(dc->bkMode, mode);
}

namespace platform {

// The context shares ownership, so the pixels outlive the surface if need be, until
// ReleaseSurfaceDC.
HDC CreateSurfaceDC(std::shared_ptr<PixelStore> pixels) {
    HDC dc = newDC(HDC__::Kind::Surface);
    dc->surface = std::move(pixels);
    return dc;
}

void ReleaseSurfaceDC(HDC dc) {
    if (dc != nullptr && dc->kind == HDC__::Kind::Surface) deleteDC(dc);
}

std::vector<std::uint32_t> XrgbPixels(HBITMAP bitmap) {
    if (!bitmap) return {};
    const PixelBuffer& pixels = bitmap->store.buffer;
    // Widened before multiplying so that the product is computed as size_t.
    std::vector<std::uint32_t> xrgb(static_cast<std::size_t>(pixels.width) * pixels.height);
    CopyToXrgb(pixels, RECT{0, 0, pixels.width, pixels.height}, xrgb.data());
    return xrgb;
}

}  // namespace platform

namespace platform::testing {

// The counters are read one after another, so the result is a consistent snapshot only while no
// other thread creates or deletes objects.
GdiObjectCounts LiveGdiObjects() {
    return GdiObjectCounts{liveCount(GdiKind::Bitmap).load(), liveCount(GdiKind::Brush).load(),
                           liveCount(GdiKind::Pen).load(),    liveCount(GdiKind::Font).load(),
                           liveCount(GdiKind::Region).load(), g_liveContexts.load()};
}

}  // namespace platform::testing
