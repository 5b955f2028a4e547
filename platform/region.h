// Window regions: sets of pixels kept as sorted row spans. Used by the window
// manager and the display stand-in; the clock sees only HRGN.
#pragma once

#include <vector>

#include "platform/gdi_object.h"
#include "platform/window.h"

struct GdiRegion : GdiObject {
    std::vector<platform::RegionSpan> spans;  // sorted by y, then x0; spans of a row never touch
};
