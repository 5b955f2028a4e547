// The program's menu templates.
#include "platform/menu.h"
#include "res/resource_ids.h"

namespace {

// Menu 134: the clock's context menu, one popup whose own text is never shown.
const MenuTemplateItem kContextMenu[] = {
    {0, MF_POPUP, 0, "0"},
    {1, MF_STRING, ID_DATETIME, "Настройка даты/времени"},
    {1, MF_SEPARATOR, 0, nullptr},
    {1, MF_STRING, ID_ABOUT, "О программе..."},
    {1, MF_POPUP, 0, "Анимэ Серфинг"},
    {2, MF_STRING, ID_LINK_FIRST, "1"},
    {2, MF_SEPARATOR, 0, nullptr},
    {2, MF_STRING, ID_LINK_FIRST + 1, "2"},
    {2, MF_STRING, ID_LINK_FIRST + 2, "3"},
    {2, MF_STRING, ID_LINK_FIRST + 3, "4"},
    {2, MF_STRING, ID_LINK_FIRST + 4, "5"},
    {2, MF_STRING, ID_LINK_FIRST + 5, "6"},
    {2, MF_STRING, ID_LINK_FIRST + 6, "7"},
    {2, MF_STRING, ID_LINK_FIRST + 7, "8"},
    {2, MF_STRING, ID_LINK_FIRST + 8, "9"},
    {2, MF_STRING, ID_LINK_FIRST + 9, "10"},
    {1, MF_SEPARATOR, 0, nullptr},
    {1, MF_POPUP, 0, "Выбор персонажа"},
    {2, MF_STRING, ID_CHARACTER_BUILTIN, "Pumpkinette"},
    {2, MF_SEPARATOR, 0, nullptr},
    {1, MF_STRING, ID_SOUND, "Звук"},
    {1, MF_STRING, ID_AUTOSTART, "Автозапуск"},
    {1, MF_SEPARATOR, 0, nullptr},
    {1, MF_STRING, ID_MOVE, "Переместить"},
    {1, MF_SEPARATOR, 0, nullptr},
    {1, MF_STRING, ID_CLOSE, "Закрыть\tAlt+F4"},
};

}  // namespace

// The first number in an item row is its depth: rows of depth 2 belong to the depth 1 popup above
// them, and the next row of depth 1 ends that popup, so the order of the rows is the structure of
// the menu. The link rows fill their command range exactly: ID_LINK_FIRST + 9 is 32774 + 9 =
// 32783, which is ID_LINK_LAST.
const MenuTemplate g_menuTemplates[] = {
    {IDR_CONTEXT_MENU, kContextMenu, sizeof kContextMenu / sizeof kContextMenu[0]},
};

// Counts menus, not items, so it is 1 here; the item count of a menu is the last field of its own
// row.
const std::size_t g_menuTemplateCount = sizeof g_menuTemplates / sizeof g_menuTemplates[0];
