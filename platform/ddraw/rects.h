// Rectangles as the DirectDraw stand-in reckons with them: right and bottom
// outside, empty when either side has no length.
#pragma once

#include "platform/win_types.h"

namespace platform::ddraw {

bool IsEmpty(const RECT& r);
bool SameRect(const RECT& a, const RECT& b);
// The smallest rectangle holding both; an empty one holds nothing.
RECT Union(const RECT& a, const RECT& b);
// Empty ones are all {0, 0, 0, 0}.
RECT Intersection(const RECT& a, const RECT& b);
// Whether the rectangle lies within a surface of that size, its sides in order.
bool ValidRect(const RECT& r, int width, int height);
// The rectangle given, or the whole surface for none.
RECT RectOr(const RECT* rect, int width, int height);
// Cuts `dest` to `bounds`, and `src`, a block of its size, by the same amounts;
// a `dest` wholly outside becomes empty.
void ClipToBounds(RECT& dest, RECT& src, const RECT& bounds);

}  // namespace platform::ddraw
