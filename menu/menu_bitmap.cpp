/*
 * Turns a menu item into a bitmap item. RenderMenuItemBitmap paints the menu background, has
 * DrawTransparent lay the icon over it, adds the text and then installs the result in the menu.
 * The bitmap stays with the caller's MenuBitmap, while the drawing objects made along the way are
 * freed before the item is modified.
 */
#include "menu/menu_bitmap.h"

namespace {

constexpr int IconMargin = 2;
constexpr int TextGap = 7;  // from the icon's left edge past its width

// A memory surface compatible with the reference and a bitmap compatible with
// one of the two, selected.
struct Surface {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
};

Surface makeSurface(HDC reference, bool monochrome, int width, int height) {
    Surface s;
    s.dc = CreateCompatibleDC(reference);
    // A new memory context holds a monochrome bitmap, so a bitmap compatible with it is
    // monochrome; one compatible with the reference takes the reference's colour format.
    s.bitmap = CreateCompatibleBitmap(monochrome ? s.dc : reference, width, height);
    s.previous = SelectObject(s.dc, s.bitmap);
    return s;
}

void freeSurface(const Surface& s) {
    // The bitmap must be deselected first, because GDI does not delete one that is still selected
    // into a context.
    SelectObject(s.dc, s.previous);
    DeleteObject(s.bitmap);
    DeleteDC(s.dc);
}

}  // namespace

MenuBitmap::~MenuBitmap() {
    if (m_bitmap) DeleteObject(m_bitmap);
    m_bitmap = nullptr;
}

void DrawTransparent(HDC source, int width, int height, HDC destination, int x, int y) {
    Surface image = makeSurface(source, false, width, height);
    BitBlt(image.dc, 0, 0, width, height, source, 0, 0, SRCCOPY);

    // The mask is white where the image has the colour of its top-left pixel.
    COLORREF previousBackground = SetBkColor(source, GetPixel(source, 0, 0));
    Surface mask = makeSurface(source, true, width, height);
    // A colour to monochrome blit turns pixels of the source's background colour white and all
    // others black, which is why that colour was set to the top-left pixel's.
    BitBlt(mask.dc, 0, 0, width, height, source, 0, 0, SRCCOPY);
    SetBkColor(source, previousBackground);

    Surface inverse = makeSurface(source, true, width, height);
    BitBlt(inverse.dc, 0, 0, width, height, mask.dc, 0, 0, NOTSRCCOPY);

    // Black holes in the destination where the image has content, the image's
    // background black, then the two combined.
    BitBlt(destination, x, y, width, height, mask.dc, 0, 0, SRCAND);
    // Under content the mask is 0: the destination becomes 0, the image keeps its colour, and OR
    // yields the image. Under background the mask is 1: the destination is kept, the image becomes
    // 0, and OR yields the destination.
    BitBlt(image.dc, 0, 0, width, height, inverse.dc, 0, 0, SRCAND);
    BitBlt(destination, x, y, width, height, image.dc, 0, 0, SRCPAINT);

    freeSurface(image);
    freeSurface(mask);
    freeSurface(inverse);
}

void RenderMenuItemBitmap(BOOL checked, LPCSTR text, MenuBitmap& picture, CMenu& menu, UINT item, UINT iconId,
                          int width, int height, UINT flags) {
    if (picture.m_bitmap) {
        DeleteObject(picture.m_bitmap);
        picture.m_bitmap = nullptr;
    }
    CString itemText = text;
    if (text == nullptr) menu.GetMenuString(item, itemText, flags);

    HDC screen = GetDC(nullptr);
    HBITMAP icon = LoadBitmap(AfxGetInstanceHandle(), MAKEINTRESOURCE(iconId));
    HDC iconDC = CreateCompatibleDC(screen);
    BITMAP iconInfo{};
    GetObject(icon, sizeof iconInfo, &iconInfo);
    HGDIOBJ previousIcon = SelectObject(iconDC, icon);
    if (height == 0) height = iconInfo.bmHeight + 4;

    HDC itemDC = CreateCompatibleDC(screen);
    picture.m_bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previousBitmap = SelectObject(itemDC, picture.m_bitmap);
    HBRUSH background = CreateSolidBrush(GetSysColor(COLOR_MENU));
    RECT whole{0, 0, width, height};
    FillRect(itemDC, &whole, background);
    DeleteObject(background);

    // Before the text colour changes: DrawTransparent needs black on white.
    DrawTransparent(iconDC, iconInfo.bmWidth, iconInfo.bmHeight, itemDC, IconMargin, IconMargin);
    SetBkMode(itemDC, TRANSPARENT);

    // The by-position flag makes the query answer in the same terms as item, a position or a
    // command, so the two can be compared.
    const bool isDefault = GetMenuDefaultItem(menu.m_hMenu, flags & MF_BYPOSITION, GMDI_USEDISABLED) == item;
    // A negative height asks for character height rather than cell height. The division comes
    // first and truncates: height 20 gives 20 / -3 = -6, doubled to -12.
    HFONT font = CreateFont(2 * (height / -3), 0, 0, 0, isDefault ? FW_SEMIBOLD : FW_DONTCARE, FALSE, FALSE, FALSE,
                            RUSSIAN_CHARSET, OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            FF_ROMAN | VARIABLE_PITCH, "Arial");
    HGDIOBJ previousFont = SelectObject(itemDC, font);
    SetTextColor(itemDC, GetSysColor(COLOR_MENUTEXT));
    // A 16 pixel wide icon covers x = 2 to 17, and its text starts at 23.
    RECT textRect{iconInfo.bmWidth + TextGap, 0, width - 1, height - 1};
    DrawText(itemDC, itemText, -1, &textRect, DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER);

    SelectObject(iconDC, previousIcon);
    DeleteDC(iconDC);
    DeleteObject(icon);
    SelectObject(itemDC, previousFont);
    DeleteObject(font);
    // The picture must leave this context before the menu can draw it through another one.
    SelectObject(itemDC, previousBitmap);
    DeleteDC(itemDC);
    ReleaseDC(nullptr, screen);

    menu.ModifyMenu(item, flags | MF_BITMAP | (checked ? MF_CHECKED : MF_UNCHECKED), item, picture.m_bitmap);
}
