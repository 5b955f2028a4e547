// Static controls (pictures and texts) and their drawing into the dialog.
#include "platform/user/controls.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/resources.h"
#include "platform/user/window_internal.h"

namespace platform {
namespace {

LRESULT staticProcedure(void* owner, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = static_cast<HWND>(owner);
    switch (message) {
    case WM_SETFONT:
        // Only the handle is kept, so the font must live as long as the control draws with it. A
        // non-zero lParam asks for a redraw.
        control->font = reinterpret_cast<HFONT>(wParam);
        if (lParam) control->invalidate();
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(control->font);
    default: return 0;
    }
}

void drawControl(HWND control, HDC dc) {
    RECT place;
    {
        // The rectangle is copied so that the lock is not held while drawing, and DrawText gets a
        // copy it may change.
        std::lock_guard lock(control->geometryMutex);
        place = control->rect;
    }
    if ((control->style & SS_TYPEMASK) == SS_BITMAP) {
        if (!control->image) return;
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(source, control->image);
        BITMAP size{};
        GetObject(control->image, sizeof size, &size);
        BitBlt(dc, place.left, place.top, size.bmWidth, size.bmHeight, source, 0, 0, SRCCOPY);
        // The control's bitmap is taken out of the context before that is deleted; it stays with
        // the control for the next drawing.
        SelectObject(source, previous);
        DeleteDC(source);
        return;
    }
    HGDIOBJ previousFont = control->font ? SelectObject(dc, control->font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    const UINT alignment = (control->style & SS_TYPEMASK) == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    DrawText(dc, control->text.c_str(), -1, &place, alignment | DT_WORDBREAK);
    if (previousFont) SelectObject(dc, previousFont);
}

}  // namespace

BOOL PlaceControl(HWND control, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    {
        std::lock_guard lock(control->geometryMutex);
        RECT& r = control->rect;
        if (!(flags & SWP_NOMOVE)) r = RECT{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
        // Comes after the move so that it measures from the new corner: {10,10,110,30} moved to
        // 50,60 is {50,60,150,80}, and sized to 40 by 20 it ends as {50,60,90,80}.
        if (!(flags & SWP_NOSIZE)) r.right = r.left + cx, r.bottom = r.top + cy;
    }
    std::vector<HWND>& siblings = control->parent->children;
    // The last child is drawn last by ComposeControls and so lies on top. Other values of
    // insertAfter leave the order as it is.
    if (!(flags & SWP_NOZORDER) && insertAfter == HWND_TOP) {
        std::erase(siblings, control);
        siblings.push_back(control);
    }
    control->invalidate();
    return TRUE;
}

void ComposeControls(HWND dialog) {
    // Cleared before the drawing, so that a request set while it runs is not wiped out at the end.
    dialog->composeNeeded = false;
    RECT whole;
    GetClientRect(dialog, &whole);
    if (whole.right <= 0 || whole.bottom <= 0) return;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP picture = CreateCompatibleBitmap(screen, whole.right, whole.bottom);
    HGDIOBJ previous = SelectObject(dc, picture);
    HBRUSH background = CreateSolidBrush(GetSysColor(COLOR_3DFACE));
    FillRect(dc, &whole, background);
    DeleteObject(background);
    for (HWND control : dialog->children)
        if (control->visible) drawControl(control, dc);
    // The bitmap is taken out of the context before its pixels are read and before it is deleted.
    SelectObject(dc, previous);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    const std::vector<std::uint32_t> pixels = XrgbPixels(picture);
    dialog->native->StorePicture(SIZE{whole.right, whole.bottom}, 0, 0, pixels.data(), whole.right, whole.bottom,
                                 whole.right);
    dialog->NotePictureWrite();
    DeleteObject(picture);
}

}  // namespace platform

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR text, DWORD style, int x, int y, int width, int height,
                     HWND parent, HMENU id, HINSTANCE instance, LPVOID) {
    if (!className || std::strcmp(className, "STATIC") != 0 || !(style & WS_CHILD)) return nullptr;
    HWND control = platform::CreateControlWindow(parent, nullptr, nullptr);
    if (!control) return nullptr;
    control->procedure = &platform::staticProcedure;
    // staticProcedure casts its owner argument to a window, so the control has to be its own
    // owner.
    control->owner = control;
    control->style = style;
    // For a child window the menu argument carries the control's id. An id of -1 is stored as
    // 0xFFFFFFFF, and GetDlgItem converts its argument the same way, so the two match.
    control->controlId = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(id));
    control->visible = (style & WS_VISIBLE) != 0;
    if ((style & SS_TYPEMASK) == SS_BITMAP) {
        control->image = LoadBitmap(instance, text);
        BITMAP size{};
        // A picture control takes its bitmap's own size.
        if (control->image && GetObject(control->image, sizeof size, &size))
            width = size.bmWidth, height = size.bmHeight;
    } else {
        // A resource number passed in place of a string is not a readable pointer, so it gives an
        // empty text.
        control->text = text && !IS_INTRESOURCE(text) ? text : "";
    }
    control->rect = RECT{x, y, x + width, y + height};
    control->invalidate();
    return control;
}

// If two controls share an id, the first in the order of the children is returned, and
// PlaceControl can change that order by raising one of them.
HWND GetDlgItem(HWND dialog, int id) {
    if (!IsWindow(dialog)) return nullptr;
    const auto found = std::find_if(dialog->children.begin(), dialog->children.end(),
                                    [id](HWND control) { return control->controlId == static_cast<UINT>(id); });
    return found == dialog->children.end() ? nullptr : *found;
}
