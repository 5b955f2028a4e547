// Where the clock starts: its saved place, checked monitor by monitor.
#pragma once

#include <optional>
#include <vector>

#include "platform/win_types.h"

// The saved place (none: no value saved) of a window `size` pixels square,
// checked against the monitors' work areas, the primary's first (at least one).
POINT StartPlace(std::optional<int> x, std::optional<int> y, int size, const std::vector<RECT>& workAreas);
