/*
 * Builds pixel regions as lists of row spans, and answers hit tests and unions on them. Each
 * creator allocates a region, appends raw spans that may overlap or be empty, and then has them
 * normalised, which gives the sorted, disjoint form the header promises. CombineRgn runs the same
 * step over two lists laid end to end, so a union needs no geometry of its own. Spans are
 * half-open: x0 is inside, x1 is not.
 */
#include "platform/gdi/region.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi.h"

namespace {

// Sorts and joins overlapping or touching spans of each row.
void normalise(std::vector<platform::RegionSpan>& spans) {
    std::sort(spans.begin(), spans.end(),
              [](const auto& a, const auto& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    std::vector<platform::RegionSpan> joined;
    for (const auto& span : spans) {
        // Empty spans go here, so the creators may push them unchecked.
        if (span.x1 <= span.x0) continue;
        // Touching spans join too: [0,5) and [5,9) become [0,9). The maximum below matters when
        // the later span lies inside the earlier one.
        if (!joined.empty() && joined.back().y == span.y && span.x0 <= joined.back().x1)
            joined.back().x1 = std::max(joined.back().x1, span.x1);
        else
            joined.push_back(span);
    }
    spans = std::move(joined);
}

// The spans of pixels whose centres lie inside the ellipse inscribed in the box.
void addEllipse(std::vector<platform::RegionSpan>& spans, double left, double top, double right, double bottom,
                int rowFrom, int rowTo) {
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double rx = (right - left) / 2, ry = (bottom - top) / 2;
    if (rx <= 0 || ry <= 0) return;
    for (int y = rowFrom; y < rowTo; ++y) {
        // Rows are sampled at their centre. In a 4 by 4 box at 0, row 0 has dy -0.75 and half
        // about 1.32, which gives the span [1,3).
        const double dy = (y + 0.5 - cy) / ry;
        if (dy * dy > 1) continue;
        const double half = rx * std::sqrt(1 - dy * dy);
        // Pixel x is inside when |x + 0.5 - cx| <= half.
        const int x0 = static_cast<int>(std::ceil(cx - half - 0.5));
        const int x1 = static_cast<int>(std::floor(cx + half - 0.5)) + 1;
        if (x1 > x0) spans.push_back({y, x0, x1});
    }
}

}  // namespace

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    auto* region = new GdiRegion;
    addEllipse(region->spans, left, top, right, bottom, std::min(top, bottom), std::max(top, bottom));
    normalise(region->spans);
    return region;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto* region = new GdiRegion;
    for (int y = std::min(top, bottom); y < std::max(top, bottom); ++y)
        region->spans.push_back({y, std::min(left, right), std::max(left, right)});
    normalise(region->spans);
    return region;
}

// The rectangle without its corners, then the four corner ellipses.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
    auto* region = new GdiRegion;
    const int x0 = std::min(left, right), x1 = std::max(left, right), y0 = std::min(top, bottom),
              y1 = std::max(top, bottom);
    // A corner cannot outgrow the rectangle; a size of 0 leaves it square, as addEllipse then adds
    // nothing.
    const int cw = std::clamp(cornerWidth, 0, x1 - x0), ch = std::clamp(cornerHeight, 0, y1 - y0);
    for (int y = y0; y < y1; ++y) {
        const bool inCornerRows = y < y0 + ch / 2 || y >= y1 - ch / 2;
        region->spans.push_back({y, inCornerRows ? x0 + cw / 2 : x0, inCornerRows ? x1 - cw / 2 : x1});
    }
    // Whole ellipses are added; what overlaps the body disappears in normalise.
    for (const int cx : {x0, x1 - cw})
        for (const int cy : {y0, y1 - ch}) addEllipse(region->spans, cx, cy, cx + cw, cy + ch, cy, cy + ch);
    normalise(region->spans);
    return region;
}

BOOL PtInRegion(HRGN region, int x, int y) {
    if (!region) return FALSE;
    for (const auto& span : region->spans)
        if (span.y == y && x >= span.x0 && x < span.x1) return TRUE;
    return FALSE;
}

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode) {
    if (!destination || !source1 || !source2 || mode != RGN_OR) return ERROR_REGION;
    // Joined in a copy, so the destination may also be one of the sources.
    std::vector<platform::RegionSpan> spans = source1->spans;
    spans.insert(spans.end(), source2->spans.begin(), source2->spans.end());
    normalise(spans);
    destination->spans = std::move(spans);
    return destination->spans.empty() ? 1 : COMPLEXREGION;
}
