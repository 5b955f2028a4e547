// The base of every GDI object, so that one handle space serves DeleteObject and
// SelectObject. Each kind (region, bitmap, brush, pen, font) derives from it.
#pragma once

#include "platform/win_types.h"

struct GdiObject {
    virtual ~GdiObject() = default;
    // Stock objects are never deleted.
    bool stock = false;
};
