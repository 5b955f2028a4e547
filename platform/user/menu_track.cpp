// TrackPopupMenu: the menu's items, pictures and check marks handed to the
// native popup with the rules of its levels; the chosen command posted to the
// owner afterwards.
#include "platform/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/native/popup_menu.h"
#include "platform/user/menu_internal.h"
#include "platform/user/menu_level.h"
#include "platform/user/window_internal.h"
#include "platform/user_testing.h"
#include "platform/window.h"

namespace {

using platform::native::PopupItem;

// An empty function, as at the start, means the real popup opens. The returned reference lets
// InterceptPopupMenus replace the chooser that TrackPopupMenu consults.
std::function<UINT(HMENU, POINT)>& interceptor() {
    static std::function<UINT(HMENU, POINT)> chooser;
    return chooser;
}

// Walks the menu depth first, so a submenu's items end up nested in the item that opens it.
std::vector<PopupItem> popupItems(HMENU menu) {
    std::vector<PopupItem> items;
    for (const MenuItem& source : menu->items) {
        PopupItem item;
        item.id = source.id;
        item.text = source.text;
        item.checked = (source.flags & MF_CHECKED) != 0;
        // The separator flag is tested first: an item that also has a submenu still becomes a
        // separator, and its submenu is not walked.
        if (source.flags & MF_SEPARATOR) {
            item.kind = PopupItem::Kind::Separator;
        } else if (source.submenu) {
            item.kind = PopupItem::Kind::Submenu;
            item.submenu = popupItems(source.submenu);
        }
        // Needs both the flag and a bitmap handle. The text copied above stays in the item beside
        // the picture.
        if ((source.flags & MF_BITMAP) && source.bitmap) {
            BITMAP size{};
            GetObject(source.bitmap, sizeof size, &size);
            item.picture = platform::XrgbPixels(source.bitmap);
            item.pictureWidth = size.bmWidth;
            item.pictureHeight = size.bmHeight;
        }
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    // Flags other than 0 are refused before a menu opens.
    if (!IsMenu(menu) || !IsWindow(owner) || flags != 0 || !platform::native::ApplicationRunning()) return FALSE;
    const UINT chosen = interceptor() ? interceptor()(menu, POINT{x, y})
                                      : platform::native::TrackPopup(platform::MenuLevel::Root(popupItems(menu)),
                                                                     POINT{x, y}, owner->native.get());
    // Posted, not sent, so the owner handles the command from the event loop. PostMessageA checks
    // the owner again, since it may have gone while the menu was open. Choosing nothing (0) still
    // returns TRUE.
    if (chosen != 0) PostMessageA(owner, WM_COMMAND, chosen, 0);
    return TRUE;
}

namespace platform::testing {

void InterceptPopupMenus(std::function<UINT(HMENU, POINT)> chooser) { interceptor() = std::move(chooser); }

}  // namespace platform::testing
