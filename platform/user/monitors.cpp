// Monitors: the desktop's connected screens. A monitor's handle is its place
// in the native list plus one, good until the screens change.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/native/native.h"
#include "platform/window.h"

namespace {

// Rectangles that do not meet give one whose right is left of its left or whose bottom is above
// its top, which area counts as 0.
RECT intersection(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

long area(const RECT& r) {
    return r.right > r.left && r.bottom > r.top ? static_cast<long>(r.right - r.left) * (r.bottom - r.top) : 0;
}

// The square of the gap between two rectangles; 0 when they meet.
long distance(const RECT& a, const RECT& b) {
    // For rectangles with ordered edges at most one difference per axis is positive. A right edge
    // at 100 and a left edge at 130 give dx 30, and with dy 0 the result is 900.
    const long dx = std::max({0L, static_cast<long>(b.left) - a.right, static_cast<long>(a.left) - b.right});
    const long dy = std::max({0L, static_cast<long>(b.top) - a.bottom, static_cast<long>(a.top) - b.bottom});
    return dx * dx + dy * dy;
}

// Plus one keeps the first screen's handle from being null.
HMONITOR handleOf(std::size_t index) { return reinterpret_cast<HMONITOR>(index + 1); }

}  // namespace

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
    const std::vector<platform::native::ScreenArea> screens = platform::native::Screens();
    if (!rect || screens.empty()) return nullptr;
    std::size_t best = 0;
    long bestArea = 0, nearest = LONG_MAX;
    std::size_t nearestIndex = 0;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const long shared = area(intersection(*rect, screens[i].whole));
        // The largest shared area wins, and a tie goes to the earlier screen. A rectangle from x
        // 1800 to 2100 over screens that meet at 1920 shares 120 columns with the first and 180
        // with the second, so the second is chosen.
        if (shared > bestArea) bestArea = shared, best = i;
        if (const long d = distance(*rect, screens[i].whole); d < nearest) nearest = d, nearestIndex = i;
    }
    if (bestArea > 0) return handleOf(best);
    if (flags == MONITOR_DEFAULTTONEAREST) return handleOf(nearestIndex);
    return flags == MONITOR_DEFAULTTOPRIMARY ? handleOf(0) : nullptr;
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
    const std::vector<platform::native::ScreenArea> screens = platform::native::Screens();
    const auto index = reinterpret_cast<std::uintptr_t>(monitor);
    // The list is read anew, so a handle from before a screen was removed may lie past its end.
    if (!info || index == 0 || index > screens.size()) return FALSE;
    info->rcMonitor = screens[index - 1].whole;
    info->rcWork = screens[index - 1].work;
    info->dwFlags = index == 1 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

BOOL EnumDisplayMonitors(HDC, const RECT* clip, MONITORENUMPROC procedure, LPARAM data) {
    if (!procedure) return FALSE;
    const std::vector<platform::native::ScreenArea> screens = platform::native::Screens();
    for (std::size_t i = 0; i < screens.size(); ++i) {
        RECT part = clip ? intersection(*clip, screens[i].whole) : screens[i].whole;
        // A screen outside the clip is skipped. A procedure that returns FALSE ends the walk, and
        // the result is still TRUE.
        if (area(part) == 0) continue;
        if (!procedure(handleOf(i), nullptr, &part, data)) break;
    }
    return TRUE;
}
