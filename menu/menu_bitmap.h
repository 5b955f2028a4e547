// Menu item pictures: an icon at the left, the item's text in Arial to its
// right, on the menu's colour; the menu's default item in a semibold face.
#pragma once

#include "platform/framework.h"
#include "platform/gdi.h"
#include "platform/menu.h"

// Owns one rendered picture; the menu item that shows it only refers to it, so
// the owner must outlive every display of the menu.
class MenuBitmap : public CObject {
public:
    MenuBitmap() = default;
    ~MenuBitmap() override;
    MenuBitmap(const MenuBitmap&) = delete;
    MenuBitmap& operator=(const MenuBitmap&) = delete;

    HBITMAP m_bitmap = nullptr;
};

// Copies the width x height image at the source's top-left to (x, y) of the
// destination, leaving out every pixel of the colour of the image's pixel
// (0, 0). The destination's text and background colours must be black and
// white.
void DrawTransparent(HDC source, int width, int height, HDC destination, int x, int y);

// Renders the picture of a menu item into `picture` (replacing what it held)
// and installs it in place of the item's text. The item is a command
// identifier, or a position with MF_BYPOSITION in flags; an item addressed by
// command is found in the submenus too. A null text means the item's own text;
// height 0 means the icon's height plus 4.
void RenderMenuItemBitmap(BOOL checked, LPCSTR text, MenuBitmap& picture, CMenu& menu, UINT item, UINT iconId,
                          int width, int height, UINT flags);
