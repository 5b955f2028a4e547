// Drawing with pens and brushes: lines, polygons, ellipses, rectangles and
// single pixels; and the desktop's system colours.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/native/native.h"

namespace {

using platform::PixelBuffer;

// Turns pen and brush calls into writes on the pixel buffer a context gives through dc->pixels().
// The shapes turn a COLORREF into a raw pixel value of the buffer's format first, then hand it to
// line, fillPolygon, span or plot, which clip to the buffer, so coordinates may lie outside it.
// Pen and brush are tested separately, so a null one drops only its own part of a shape. MoveToEx
// and LineTo share the context's current position.
void plot(const PixelBuffer& pixels, int x, int y, DWORD pixel) {
    if (pixels.contains(x, y)) pixels.write(x, y, pixel);
}

// Fills x0 up to but not including x1. Clipping first meets fillSpan's demand that the pixels lie
// inside: -3 to 9 on a buffer 4 wide becomes 0 to 4, and an empty or reversed range writes
// nothing.
void span(const PixelBuffer& pixels, int y, int x0, int x1, DWORD pixel) {
    if (y < 0 || y >= pixels.height) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, pixels.width);
    if (x0 < x1) pixels.fillSpan(y, x0, x1, pixel);
}

// Bresenham's line from (x0, y0) towards (x1, y1), the end point left out.
void line(const PixelBuffer& pixels, int x0, int y0, int x1, int y1, DWORD pixel) {
    // dx is kept positive and dy negative, so one error term serves all directions. From (0, 0) to
    // (3, 1), dx is 3, dy is -1 and error starts at 2; the pixels are (0, 0), (1, 0) and (2, 1).
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    while (x0 != x1 || y0 != y1) {
        plot(pixels, x0, y0, pixel);
        // Taken once, before either step changes error; when both tests pass, the step is
        // diagonal.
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
    // The bottom row is left out because its centre lies below the lowest vertex.
    for (int y = std::max<int>(top, 0); y < std::min<int>(bottom, pixels.height); ++y) {
        double centre = y + 0.5;
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            const POINT& a = points[i];
            const POINT& b = points[(i + 1) % count];
            // Skips edges that do not pass this centre line. Horizontal edges are among them, so
            // the division below never meets a zero height.
            if ((centre >= a.y) == (centre >= b.y)) continue;
            crossings.push_back(a.x + (centre - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        // A closed outline crosses the line an even number of times, so sorted crossings pair up
        // as entry and exit. Rounding picks the first pixel whose centre is at or right of the
        // crossing: 1.5 gives 1, 1.6 gives 2. Shapes sharing an edge thus neither overlap nor
        // leave a gap.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
            span(pixels, y, static_cast<int>(std::ceil(crossings[i] - 0.5)),
                 static_cast<int>(std::ceil(crossings[i + 1] - 0.5)), pixel);
    }
}

}  // namespace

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
    // The position moves even with a null pen, so the next line still starts here.
    dc->position = {x, y};
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
    if (dc == nullptr || points == nullptr || count < 2) return FALSE;
    const PixelBuffer& pixels = dc->pixels();
    if (hasBrush(dc)) fillPolygon(pixels, points, count, platform::PixelFromColor(pixels.format, dc->brush->color));
    if (hasPen(dc)) {
        DWORD pixel = platform::PixelFromColor(pixels.format, dc->pen->color);
        // The outline goes over the fill. Each edge omits its end point, which the next edge draws
        // as its start; the modulo closes the ring.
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
    // Tests the pixel's centre against the ellipse. In a box from 0 to 4 both ways, pixel (0, 0)
    // gives 0.5625 + 0.5625, outside, and (1, 0) gives 0.0625 + 0.5625, inside.
    auto covered = [&](int x, int y) {
        if (x < left || x >= right || y < top || y >= bottom) return false;
        double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
        return u * u + v * v <= 1.0;
    };
    const DWORD penPixel = platform::PixelFromColor(pixels.format, dc->pen->color);
    const DWORD brushPixel = platform::PixelFromColor(pixels.format, dc->brush->color);
    for (int y = std::max(top, 0); y < std::min(bottom, pixels.height); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, pixels.width); ++x) {
            if (!covered(x, y)) continue;
            // An edge pixel has a neighbour outside the ellipse. The buffer's bounds play no part,
            // so a shape cut off by the buffer gets no outline along the cut.
            bool edge = !covered(x - 1, y) || !covered(x + 1, y) || !covered(x, y - 1) || !covered(x, y + 1);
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

// Returns the colour as stored, which can differ from the one asked for when the format has fewer
// bits or a palette.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    if (dc == nullptr || !dc->pixels().contains(x, y)) return CLR_INVALID;
    const PixelBuffer& pixels = dc->pixels();
    DWORD pixel = platform::PixelFromColor(pixels.format, color);
    pixels.write(x, y, pixel);
    return platform::ColorFromPixel(pixels.format, pixel);
}

// The right column and bottom row are excluded. A null brush paints nothing yet counts as success.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    if (dc == nullptr || rect == nullptr || brush == nullptr) return 0;
    if (brush->style == BS_NULL) return 1;
    const PixelBuffer& pixels = dc->pixels();
    const DWORD pixel = platform::PixelFromColor(pixels.format, brush->color);
    for (int y = std::max<int>(rect->top, 0); y < std::min<int>(rect->bottom, pixels.height); ++y)
        span(pixels, y, rect->left, rect->right, pixel);
    return 1;
}

namespace {

COLORREF SystemColor(platform::native::DesktopColorRole role) {
    const platform::native::Rgb colour = platform::native::DesktopColor(role);
    return RGB(colour.red, colour.green, colour.blue);
}

}  // namespace

// Asks the desktop on each call; an index without a role here gives 0, which is also black.
DWORD GetSysColor(int index) {
    using platform::native::DesktopColorRole;
    switch (index) {
    case COLOR_MENU: return SystemColor(DesktopColorRole::MenuBackground);
    case COLOR_MENUTEXT: return SystemColor(DesktopColorRole::MenuText);
    case COLOR_HIGHLIGHT: return SystemColor(DesktopColorRole::MenuHighlight);
    case COLOR_HIGHLIGHTTEXT: return SystemColor(DesktopColorRole::MenuHighlightText);
    case COLOR_3DFACE: return SystemColor(DesktopColorRole::DialogBackground);
    case COLOR_BTNTEXT: return SystemColor(DesktopColorRole::DialogText);
    default: return 0;
    }
}
