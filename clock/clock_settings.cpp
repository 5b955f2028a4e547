// The clock's settings: read once as the window initialises, in the order
// "Sound", "X", "Y", "Person", and written on the close path in the order
// "X", "Y", "Person", "Sound".
#include <optional>
#include <vector>

#include "clock/clock_dialog.h"
#include "clock/settings.h"
#include "clock/start_place.h"

namespace {

// Collects each monitor's work area, the primary's first.
BOOL addWorkArea(HMONITOR monitor, HDC, RECT*, LPARAM areas) {
    MONITORINFO info{sizeof info, {}, {}, 0};
    if (!GetMonitorInfoA(monitor, &info)) return TRUE;
    auto& list = *reinterpret_cast<std::vector<RECT>*>(areas);
    list.insert(info.dwFlags & MONITORINFOF_PRIMARY ? list.begin() : list.end(), info.rcWork);
    return TRUE;
}

// -1 stands for no saved value, also where a monitor left of or above the
// primary would hold it.
std::optional<int> savedCoordinate(const NumberSetting& setting) {
    const int value = settings::Read(setting);
    return value == setting.defaultValue ? std::nullopt : std::optional<int>(value);
}

}  // namespace

ClockDialog::SavedSettings ClockDialog::ReadSettings() {
    m_soundOn.store(settings::Read(settings::kSound), std::memory_order_relaxed);
    const POINT position = InitialPosition();
    return SavedSettings{position, settings::Read(settings::kPerson)};
}

// The design's place rule, on the monitor that holds the saved place.
POINT ClockDialog::InitialPosition() const {
    const std::optional<int> x = savedCoordinate(settings::kX);
    const std::optional<int> y = savedCoordinate(settings::kY);
    std::vector<RECT> workAreas;
    EnumDisplayMonitors(nullptr, nullptr, addWorkArea, reinterpret_cast<LPARAM>(&workAreas));
    if (workAreas.empty())
        workAreas.push_back(RECT{0, 0, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN)});
    return StartPlace(x, y, m_size, workAreas);
}

void ClockDialog::WriteSettings() {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(&placement);
    settings::Write(settings::kX, static_cast<int>(placement.rcNormalPosition.left));
    settings::Write(settings::kY, static_cast<int>(placement.rcNormalPosition.top));
    settings::Write(settings::kPerson, m_person.GetName());
    settings::Write(settings::kSound, m_soundOn.load(std::memory_order_relaxed));
}
