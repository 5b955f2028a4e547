#include "clock/start_place.h"

#include "clock/settings.h"

namespace {

// A monitor's work area is its full-screen client area: the corner may lie
// from its left or top edge to kInsideEdge pixels inside its right or bottom
// edge.
bool holdsX(const RECT& area, std::optional<int> x) {
    return x && *x >= area.left && *x <= area.right - settings::kInsideEdge;
}
bool holdsY(const RECT& area, std::optional<int> y) {
    return y && *y >= area.top && *y <= area.bottom - settings::kInsideEdge;
}

}  // namespace

// X and Y are judged on one monitor, so that the place never falls between
// monitors: the first whose columns hold X and whose rows hold Y, else the
// first whose columns hold X, else the primary, where an X out of range
// becomes the default's, `size` + 4 left of its right edge (SM_CXFULLSCREEN −
// `m_size` − 4 counted from its left). A Y out of that monitor's rows becomes
// 4 below its top: on the monitor X chose, not on the primary, whose rows may
// lie beside no part of that monitor.
POINT StartPlace(std::optional<int> x, std::optional<int> y, int size, const std::vector<RECT>& workAreas) {
    const RECT* chosen = nullptr;
    for (const RECT& area : workAreas)
        if (holdsX(area, x) && (!chosen || (!holdsY(*chosen, y) && holdsY(area, y)))) chosen = &area;
    const RECT& area = chosen ? *chosen : workAreas.front();
    return POINT{holdsX(area, x) ? *x : area.right - size - settings::kEdgeGap,
                 holdsY(area, y) ? *y : area.top + settings::kEdgeGap};
}
