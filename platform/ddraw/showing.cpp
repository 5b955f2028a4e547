/*
 * Copies to a window just the part of a surface that it does not hold yet. Changed gathers bounds
 * in surface coordinates; Show cuts the block to them if its place equals the last one, converts
 * the pixels where needed and presents them; ShowAgain repeats the last place.
 */
#include "platform/ddraw/showing.h"

#include "platform/ddraw/rects.h"
#include "platform/user/present.h"

namespace platform::ddraw {

namespace {

// XRGB pixels of a block of a buffer: the buffer itself when it is 8-8-8 in 32
// bits, otherwise converted into scratch.
const std::uint32_t* asXrgb(const PixelBuffer& from, const RECT& r, std::vector<std::uint32_t>& scratch, int& stride) {
    if (from.format == DisplayFormatOfDepth(32) && from.pitch > 0) {
        stride = static_cast<int>(from.pitch / 4);
        return reinterpret_cast<const std::uint32_t*>(from.row(r.top)) + r.left;
    }
    stride = r.right - r.left;
    scratch.resize(static_cast<std::size_t>(stride) * (r.bottom - r.top));
    CopyToXrgb(from, r, scratch.data());
    return scratch.data();
}

}  // namespace

bool Showing::Place::operator==(const Place& o) const {
    return window == o.window && SameRect(source, o.source) && x == o.x && y == o.y && pictureWrites == o.pictureWrites;
}

void Showing::Changed(const RECT& rect) { m_changed = Union(m_changed, rect); }

void Showing::Show(HWND window, const PixelBuffer& pixels, const RECT& source, LONG x, LONG y) {
    Place place{window, source, x, y, PictureWrites(window)};
    const RECT block = m_last == place ? Intersection(source, m_changed) : source;
    // Changes outside source can be dropped as well: showing another block is another place, which
    // is shown whole.
    m_changed = RECT{0, 0, 0, 0};
    if (IsEmpty(block)) return;  // the window still holds all of it
    int stride = 0;
    const std::uint32_t* xrgb = asXrgb(pixels, block, m_scratch, stride);
    // The count after this write replaces the one read before it, or the next call would take our
    // own write for someone else's.
    place.pictureWrites = PresentToWindow(window, block.left + x, block.top + y, xrgb, block.right - block.left,
                                          block.bottom - block.top, stride);
    m_last = place;
}

void Showing::ShowAgain(const PixelBuffer& pixels) {
    // The source rectangle is passed by reference out of m_last, which Show therefore assigns only
    // as its last step.
    if (m_last) Show(m_last->window, pixels, m_last->source, m_last->x, m_last->y);
}

}  // namespace platform::ddraw
