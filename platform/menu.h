// Menus: menu templates from the program's resources, items with text or a
// picture, check marks, submenus, a default item, and the popup menu that the
// user chooses from.
//
// Contract:
// - LoadMenu builds a template's items with their texts in the user's
//   interface language, text by text (platform/resources.h).
// - A menu is a list of items; an item is a separator, a command (an
//   identifier and a text or a bitmap) or a submenu. Positions count from 0.
// - Calls that address an item "by command" (MF_BYCOMMAND, the default) find
//   the first item with that identifier in the menu or, depth first, in its
//   submenus; "by position" (MF_BYPOSITION) addresses the menu's own items.
// - ModifyMenu replaces an item's kind, text or picture, check mark and
//   identifier. An item that opens a submenu keeps it unless the new flags
//   contain MF_POPUP. The menu refers to a bitmap it is given; it never copies
//   nor frees it, so the bitmap must outlive every display of the menu.
// - RemoveMenu takes an item out without destroying its submenu; DestroyMenu
//   frees a menu and its submenus (not their bitmaps).
// - GetMenuDefaultItem returns the default item's identifier (its position
//   when byPosition), or (UINT)-1 when the menu has none.
// - TrackPopupMenu shows the menu with its top-left corner at the screen point,
//   moved to lie wholly on the screen that holds the point, above every other
//   window and taking the keyboard. It returns when the menu closes. A chosen
//   command is then posted to the owner window as WM_COMMAND (identifier in
//   the low word of wParam), so it is handled after the caller has returned;
//   nothing is posted when the menu is dismissed (Esc, a click elsewhere).
//   Only flags 0 (left-aligned, top-aligned, left button) are supported.
// - The popup shows each item's picture as it is, a check-mark column with a
//   check for MF_CHECKED items and an arrow for items that open a submenu.
//   Keyboard: no item is highlighted when it opens; Down highlights the first
//   item, then the next, Up the last, then the one before, skipping
//   separators and wrapping; Home and End the first and the last; Right or
//   Enter on an item with a submenu opens it with its first item highlighted;
//   Left or Esc closes that submenu; Enter chooses the highlighted item.
//   Submenus also open when the pointer rests on their item; a click chooses.
#pragma once

#include "platform/win_types.h"

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT GMDI_USEDISABLED = 0x0001;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_LEFTBUTTON = 0x0000;

// A menu template of the program's resources, as its items in order: each item
// is at `depth` below the template's top (0 for the menu bar's own items); a
// submenu's items follow it at one more depth.
struct MenuTemplateItem {
    int depth;
    UINT flags;  // MF_POPUP, MF_SEPARATOR or MF_STRING
    UINT id;
    const char* text;  // UTF-8
};
struct MenuTemplate {
    UINT id;
    const MenuTemplateItem* items;
    std::size_t count;
};
extern const MenuTemplate g_menuTemplates[];
extern const std::size_t g_menuTemplateCount;

HMENU CreatePopupMenu();
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
int GetMenuItemCount(HMENU menu);
// The submenu at a position, or null.
HMENU GetSubMenu(HMENU menu, int position);
// The item's identifier by position (0 for a separator); (UINT)-1 for a submenu.
UINT GetMenuItemID(HMENU menu, int position);
// Copies the item's text (at most max - 1 bytes and a NUL); returns the bytes
// copied. With a null buffer, returns the text's length.
int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int max, UINT flags);
// The item's check state (MF_CHECKED or MF_UNCHECKED), or (UINT)-1 when missing.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
// newItem is a text (LPCSTR) or, with MF_BITMAP, an HBITMAP.
BOOL ModifyMenuA(HMENU menu, UINT item, UINT flags, UINT_PTR newId, const void* newItem);
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* exclude);
