// TrackPopupMenu: the menu's items, pictures and check marks handed to the
// native popup; the chosen command posted to the owner afterwards.
#include "platform/gdi/objects.h"
#include "platform/native/native.h"
#include "platform/testing.h"
#include "platform/user/menu_internal.h"
#include "platform/window.h"

namespace {

using platform::native::PopupItem;

std::function<UINT(HMENU, POINT)>& interceptor() {
    static std::function<UINT(HMENU, POINT)> chooser;
    return chooser;
}

// The picture in XRGB, whatever the bitmap's format.
void copyPicture(HBITMAP bitmap, PopupItem& to) {
    const platform::PixelBuffer& pixels = bitmap->store.buffer;
    to.pictureWidth = pixels.width;
    to.pictureHeight = pixels.height;
    to.picture.resize(static_cast<std::size_t>(pixels.width) * pixels.height);
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            const COLORREF c = platform::ColorFromPixel(pixels.format, pixels.read(x, y));
            to.picture[static_cast<std::size_t>(y) * pixels.width + x] =
                static_cast<std::uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
        }
    }
}

std::vector<PopupItem> popupItems(HMENU menu) {
    std::vector<PopupItem> items;
    for (const MenuItem& source : menu->items) {
        PopupItem item;
        item.id = source.id;
        item.text = source.text;
        item.checked = (source.flags & MF_CHECKED) != 0;
        if (source.flags & MF_SEPARATOR) {
            item.kind = PopupItem::Kind::Separator;
        } else if (source.submenu) {
            item.kind = PopupItem::Kind::Submenu;
            item.submenu = popupItems(source.submenu);
        }
        if ((source.flags & MF_BITMAP) && source.bitmap) copyPicture(source.bitmap, item);
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (!IsMenu(menu) || !IsWindow(owner) || flags != 0 || !platform::native::ApplicationRunning()) return FALSE;
    const UINT chosen = interceptor() ? interceptor()(menu, POINT{x, y})
                                      : platform::native::TrackPopup(popupItems(menu), POINT{x, y});
    if (chosen != 0) PostMessageA(owner, WM_COMMAND, chosen, 0);
    return TRUE;
}

namespace platform::testing {

void InterceptPopupMenus(std::function<UINT(HMENU, POINT)> chooser) { interceptor() = std::move(chooser); }

}  // namespace platform::testing
