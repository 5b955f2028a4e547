// Test-only controls of the GDI stand-in. Never called by the program.
#pragma once

#include <string>

#include "platform/win_types.h"

namespace platform::testing {

// The GDI objects and device contexts alive now, stock objects not counted.
struct GdiObjectCounts {
    int bitmaps;
    int brushes;
    int pens;
    int fonts;
    int regions;
    int deviceContexts;
};
GdiObjectCounts LiveGdiObjects();

// The family of the face that draws the text of the context's font.
std::string FontFamilyInUse(HDC dc);

}  // namespace platform::testing
