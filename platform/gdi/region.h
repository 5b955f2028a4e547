// Regions: sets of pixels kept as sorted row spans. Used by the window manager
// and its presentation; the clock sees only HRGN.
#pragma once

#include <vector>

#include "platform/gdi/objects.h"
#include "platform/native/native.h"

struct GdiRegion : GdiObject {
    GdiRegion() : GdiObject(GdiKind::Region) {}
    std::vector<platform::RegionSpan> spans;  // sorted by y, then x0; spans of a row never touch
};
