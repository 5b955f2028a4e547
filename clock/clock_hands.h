// The geometry of the clock hands for one time of day, as DrawHands paints them.
#pragma once

#include "platform/win_types.h"

struct HandsGeometry {
    POINT centre;
    POINT hour[4];    // tip, side, tail, other side
    POINT minute[4];  // tip, side, tail, other side
    POINT secondEnd;  // the second hand runs from the centre to here
    RECT dot;         // bounding rectangle of the centre dot
};

HandsGeometry ComputeHands(int size, WORD hour, WORD minute, WORD second);
