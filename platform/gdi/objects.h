// GDI objects as the software GDI keeps them. The base of every object gives
// one handle space for DeleteObject and SelectObject; each kind (region,
// bitmap, brush, pen, font) derives from it.
#pragma once

#include <memory>

#include "platform/gdi/pixels.h"
#include "platform/win_types.h"

struct GdiObject {
    virtual ~GdiObject() = default;
    // Stock objects are never deleted.
    bool stock = false;
};

struct GdiBitmap : GdiObject {
    GdiBitmap(const platform::PixelFormat& format, int width, int height, bool bottomUp)
        : store(format, width, height, bottomUp) {}
    platform::PixelStore store;
    int selections = 0;
};

struct GdiBrush : GdiObject {
    UINT style = 0;
    COLORREF color = 0;
    int selections = 0;
};

struct GdiPen : GdiObject {
    int style = 0;
    COLORREF color = 0;
    int selections = 0;
};

namespace platform {

// For the DirectDraw stand-in: a device context drawing into a surface's
// pixels, which it keeps alive; given back with ReleaseSurfaceDC.
HDC CreateSurfaceDC(std::shared_ptr<PixelStore> pixels);
void ReleaseSurfaceDC(HDC dc);

}  // namespace platform
