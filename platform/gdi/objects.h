// GDI objects as the software GDI keeps them. The base of every object gives
// one handle space for DeleteObject and SelectObject; each kind (region,
// bitmap, brush, pen, font) derives from it. Device contexts live here too, for
// the files of the GDI that draw into them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/pixels.h"
#include "platform/win_types.h"

enum class GdiKind { Bitmap, Brush, Pen, Font, Region };

// Counts itself among the live objects of its kind until deleted; stock objects
// are not counted.
struct GdiObject {
    explicit GdiObject(GdiKind kind);
    virtual ~GdiObject();
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    // Stock objects are never deleted.
    void makeStock();

    const GdiKind kind;
    bool stock = false;
    int selections = 0;
};

struct GdiBitmap : GdiObject {
    GdiBitmap(const platform::PixelFormat& format, int width, int height, bool bottomUp)
        : GdiObject(GdiKind::Bitmap), store(format, width, height, bottomUp) {}
    platform::PixelStore store;
    // A device-dependent monochrome bitmap: its 0 and 1 stand for the text and
    // background colours of the context it is blitted into.
    bool monochrome = false;
};

struct GdiBrush : GdiObject {
    GdiBrush() : GdiObject(GdiKind::Brush) {}
    UINT style = 0;
    COLORREF color = 0;
};

struct GdiPen : GdiObject {
    GdiPen() : GdiObject(GdiKind::Pen) {}
    int style = 0;
    COLORREF color = 0;
};

struct GdiFont : GdiObject {
    GdiFont() : GdiObject(GdiKind::Font) {}
    int height = 0;  // < 0: character height, > 0: cell height, 0: default
    int weight = 0;  // 0: normal
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    DWORD charSet = 0;
    std::string faceName;
};

// A memory context draws into its selected bitmap; a surface context into a
// DirectDraw surface's pixels; the screen's context into nothing (it is a
// reference for compatible bitmaps and contexts).
struct HDC__ {
    enum class Kind { Memory, Surface, Screen };
    explicit HDC__(Kind kind);
    ~HDC__();
    HDC__(const HDC__&) = delete;
    HDC__& operator=(const HDC__&) = delete;

    const Kind kind;
    std::shared_ptr<platform::PixelStore> surface;  // surface and screen contexts
    HBITMAP bitmap = nullptr;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    POINT position{0, 0};
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = 2;  // OPAQUE

    const platform::PixelBuffer& pixels() const { return surface ? surface->buffer : bitmap->store.buffer; }
    bool monochrome() const { return bitmap != nullptr && bitmap->monochrome; }
};

namespace platform {

// For the DirectDraw stand-in: a device context drawing into a surface's
// pixels, which it keeps alive; given back with ReleaseSurfaceDC.
HDC CreateSurfaceDC(std::shared_ptr<PixelStore> pixels);
void ReleaseSurfaceDC(HDC dc);
// A bitmap's pixels as XRGB rows, whatever its format.
std::vector<std::uint32_t> XrgbPixels(HBITMAP bitmap);

}  // namespace platform
