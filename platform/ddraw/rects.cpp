/*
 * Does the arithmetic on rectangles that clips blits and gathers the area a frame changes. No
 * state is kept; ClipToBounds rewrites its arguments in place, while the others return their
 * answer.
 */
#include "platform/ddraw/rects.h"

#include <algorithm>

namespace platform::ddraw {

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Union(const RECT& a, const RECT& b) {
    // Without this an empty {0, 0, 0, 0} would stretch the result to the origin.
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT Intersection(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return IsEmpty(r) ? RECT{0, 0, 0, 0} : r;
}

bool ValidRect(const RECT& r, int width, int height) {
    return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom && r.right <= width &&
           r.bottom <= height;
}

RECT RectOr(const RECT* rect, int width, int height) { return rect ? *rect : RECT{0, 0, width, height}; }

void ClipToBounds(RECT& dest, RECT& src, const RECT& bounds) {
    // How far each side sticks out, never negative. With bounds {0, 0, 100, 100}, a dest of {-10,
    // 0, 30, 20} and src {0, 0, 40, 20} become {0, 0, 30, 20} and {10, 0, 40, 20}.
    const LONG left = std::max<LONG>(0, bounds.left - dest.left), top = std::max<LONG>(0, bounds.top - dest.top);
    const LONG right = std::max<LONG>(0, dest.right - bounds.right);
    const LONG bottom = std::max<LONG>(0, dest.bottom - bounds.bottom);
    dest = {dest.left + left, dest.top + top, dest.right - right, dest.bottom - bottom};
    src = {src.left + left, src.top + top, src.right - right, src.bottom - bottom};
    // Only dest is put in order here; src may be left with its right before its left, which
    // IsEmpty takes as empty.
    if (dest.right < dest.left || dest.bottom < dest.top) dest.right = dest.left, dest.bottom = dest.top;
}

}  // namespace platform::ddraw
