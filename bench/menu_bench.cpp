// Rendering the menu's item pictures: one opening renders up to 119 of them.
#include <benchmark/benchmark.h>

#include "menu/menu_bitmap.h"
#include "platform/user_testing.h"
#include "res/resource_ids.h"

namespace {

void BM_RenderMenuItemBitmap(benchmark::State& state) {
    platform::testing::StartGuiForTests();
    CMenu menu;
    menu.LoadMenu(IDR_CONTEXT_MENU);
    CMenu* popup = menu.GetSubMenu(0);
    popup->SetDefaultItem(ID_DATETIME);
    MenuBitmap picture;
    for (auto _ : state)
        RenderMenuItemBitmap(FALSE, "Закрыть\tAlt+F4", picture, *popup, ID_CLOSE, IDB_MENU_CLOSE, 200, 0, MF_BYCOMMAND);
}
BENCHMARK(BM_RenderMenuItemBitmap)->Unit(benchmark::kMicrosecond);

}  // namespace
