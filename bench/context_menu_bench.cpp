// The context menu at a right press, with a hundred character files: loading
// the template, rendering all 119 pictures, and freeing them again.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "clock/clock_dialog.h"
#include "platform/gdi.h"
#include "platform/user_testing.h"

namespace {

// The clock window without its scene: enough for the menu.
struct MenuClock : ClockDialog {
    using CWnd::CreatePlatformWindow;
};

void BM_BuildContextMenu(benchmark::State& state) {
    platform::testing::StartGuiForTests();
    char pattern[] = "/tmp/velomire-bench-XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(pattern);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    for (int i = 0; i < 120; ++i) std::ofstream(folder / ("pCharacter" + std::to_string(1000 + i) + "04.bmp"));

    MenuClock clock;
    clock.CreatePlatformWindow();
    int items = 0;
    // The menu is dismissed as soon as it would be shown.
    platform::testing::InterceptPopupMenus([&](HMENU menu, POINT) {
        items = GetMenuItemCount(GetSubMenu(menu, 5));
        return 0u;
    });
    for (auto _ : state) clock.SendMessage(WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(300, 200));
    platform::testing::InterceptPopupMenus(nullptr);
    state.counters["character_items"] = items;

    DeleteObject(clock.m_hRgn);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BuildContextMenu)->Unit(benchmark::kMillisecond);

}  // namespace
