// Menus: templates, items, check marks, submenus and the default item.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "platform/resources.h"
#include "platform/user/menu_internal.h"

namespace {

// GetMenuItemID, GetMenuState and GetMenuDefaultItem answer this when there is no such item;
// SetMenuDefaultItem takes it as a request to clear the default.
constexpr UINT kNoItem = static_cast<UINT>(-1);

// The menus made by CreatePopupMenu and not yet destroyed. IsMenu looks a handle up here without
// dereferencing it, so a stale handle can be tested.
std::set<HMENU>& liveMenus() {
    static std::set<HMENU> menus;
    return menus;
}

// The menu that holds the item, and the item's position in it.
struct Found {
    HMENU menu = nullptr;
    int position = -1;
    // Points into the menu's vector, so adding or removing items there makes the pointer invalid.
    MenuItem* item() const { return menu ? &menu->items[static_cast<std::size_t>(position)] : nullptr; }
};

// Searches depth first in item order and the first match wins, so an id used twice reaches the
// earlier item. Separators and items that open a submenu do not match, whatever their id.
Found findByCommand(HMENU menu, UINT id) {
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        if (!item.submenu && !(item.flags & MF_SEPARATOR) && item.id == id) return {menu, static_cast<int>(i)};
        if (item.submenu)
            if (Found inner = findByCommand(item.submenu, id); inner.menu) return inner;
    }
    return {};
}

// By position just the given menu is looked at; by command its submenus are searched too, so the
// result's menu may differ from the one passed. A negative position cast to UINT becomes huge and
// fails the range check.
Found find(HMENU menu, UINT item, UINT flags) {
    if (!IsMenu(menu)) return {};
    if (!(flags & MF_BYPOSITION)) return findByCommand(menu, item);
    if (item >= menu->items.size()) return {};
    return {menu, static_cast<int>(item)};
}

const MenuTemplate* findTemplate(UINT id) {
    for (std::size_t i = 0; i < g_menuTemplateCount; ++i)
        if (g_menuTemplates[i].id == id) return &g_menuTemplates[i];
    return nullptr;
}

// Builds the items at `depth` from `next` on, in the user's language; returns
// where they end.
std::size_t build(HMENU menu, const MenuTemplate& from, std::size_t next, int depth, const std::string& resource) {
    while (next < from.count && from.items[next].depth == depth) {
        const MenuTemplateItem& source = from.items[next++];
        MenuItem item;
        item.flags = source.flags & MF_SEPARATOR;
        item.id = source.id;
        item.text = source.text ? LocalizeResourceText(resource.c_str(), source.text) : "";
        if (source.flags & MF_POPUP) {
            item.submenu = CreatePopupMenu();
            next = build(item.submenu, from, next, depth + 1, resource);
        }
        menu->items.push_back(std::move(item));
    }
    return next;
}

}  // namespace

HMENU CreatePopupMenu() {
    auto* menu = new HMENU__;
    liveMenus().insert(menu);
    return menu;
}

HMENU LoadMenuA(HINSTANCE, LPCSTR name) {
    const MenuTemplate* source =
        IS_INTRESOURCE(name) ? findTemplate(LOWORD(reinterpret_cast<std::uintptr_t>(name))) : nullptr;
    if (!source) return nullptr;
    HMENU menu = CreatePopupMenu();
    build(menu, *source, 0, 0, "menu " + std::to_string(source->id));
    return menu;
}

BOOL IsMenu(HMENU menu) { return menu && liveMenus().count(menu) ? TRUE : FALSE; }

// Destroys the submenus as well, since an item owns its submenu. The handle has to leave liveMenus
// too, or IsMenu would accept a freed menu.
BOOL DestroyMenu(HMENU menu) {
    if (!IsMenu(menu)) return FALSE;
    for (const MenuItem& item : menu->items)
        if (item.submenu) DestroyMenu(item.submenu);
    liveMenus().erase(menu);
    delete menu;
    return TRUE;
}

int GetMenuItemCount(HMENU menu) { return IsMenu(menu) ? static_cast<int>(menu->items.size()) : -1; }

HMENU GetSubMenu(HMENU menu, int position) {
    const Found found = find(menu, static_cast<UINT>(position), MF_BYPOSITION);
    return found.menu ? found.item()->submenu : nullptr;
}

UINT GetMenuItemID(HMENU menu, int position) {
    const Found found = find(menu, static_cast<UINT>(position), MF_BYPOSITION);
    if (!found.menu || found.item()->submenu) return kNoItem;
    return found.item()->id;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int max, UINT flags) {
    const Found found = find(menu, item, flags);
    if (!found.menu) return 0;
    const std::string& text = found.item()->text;
    if (!buffer) return static_cast<int>(text.size());
    if (max <= 0) return 0;
    const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(max - 1));
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return static_cast<int>(copied);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    const Found found = find(menu, item, flags);
    return found.menu ? (found.item()->flags & MF_CHECKED) : kNoItem;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
    // Popup and bitmap items are refused here; ModifyMenuA can turn an appended item into either.
    if (!IsMenu(menu) || (flags & (MF_POPUP | MF_BITMAP))) return FALSE;
    MenuItem item;
    item.flags = flags & (MF_SEPARATOR | MF_CHECKED);
    item.id = static_cast<UINT>(id);
    item.text = text ? text : "";
    menu->items.push_back(std::move(item));
    return TRUE;
}

BOOL ModifyMenuA(HMENU menu, UINT item, UINT flags, UINT_PTR newId, const void* newItem) {
    const Found found = find(menu, item, flags);
    if (!found.menu) return FALSE;
    MenuItem& target = *found.item();
    target.flags = flags & (MF_SEPARATOR | MF_CHECKED | MF_BITMAP);
    // A bitmap leaves the old text in place, while new text drops the bitmap.
    if (flags & MF_BITMAP) {
        target.bitmap = static_cast<HBITMAP>(const_cast<void*>(newItem));
    } else {
        target.bitmap = nullptr;
        target.text = newItem ? static_cast<const char*>(newItem) : "";
    }
    if (flags & MF_POPUP) {
        // Setting the submenu that the item already has must not destroy it. If there was none,
        // DestroyMenu refuses the null handle.
        if (target.submenu != reinterpret_cast<HMENU>(newId)) DestroyMenu(target.submenu);
        target.submenu = reinterpret_cast<HMENU>(newId);
    } else if (!target.submenu) {
        // Without MF_POPUP an item that has a submenu keeps it and its id; the new id is for plain
        // items.
        target.id = static_cast<UINT>(newId);
    }
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) {
    const Found found = find(menu, item, flags);
    if (!found.menu) return FALSE;
    HMENU holder = found.menu;
    // The erased item's submenu is not destroyed: it stays live, and the caller has to look after
    // it from here on.
    holder->items.erase(holder->items.begin() + found.position);
    // The default is kept as a position, so it has to follow the items: with default 3, removing
    // item 1 makes it 2, and removing item 3 clears it.
    if (holder->defaultPosition == found.position)
        holder->defaultPosition = -1;
    else if (holder->defaultPosition > found.position)
        --holder->defaultPosition;
    return TRUE;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
    if (!IsMenu(menu)) return FALSE;
    if (item == kNoItem) {
        menu->defaultPosition = -1;
        return TRUE;
    }
    // The default item is one of the menu's own items.
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        if (byPosition ? i == item : (!menu->items[i].submenu && menu->items[i].id == item)) {
            menu->defaultPosition = static_cast<int>(i);
            return TRUE;
        }
    }
    return FALSE;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT) {
    if (!IsMenu(menu) || menu->defaultPosition < 0) return kNoItem;
    if (byPosition) return static_cast<UINT>(menu->defaultPosition);
    return GetMenuItemID(menu, menu->defaultPosition);
}
