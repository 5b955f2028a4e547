// The window manager: platform windows, their messages and default handling.
// What the system does with a window is the native bridge's job.
#include "platform/window.h"

#include <map>
#include <utility>
#include <memory>
#include <mutex>
#include <set>

#include "platform/gdi.h"
#include "platform/native/native.h"
#include "platform/resources.h"
#include "platform/user/controls.h"
#include "platform/user/present.h"
#include "platform/gdi/region.h"
#include "platform/user/window_internal.h"

// What an HICON points to: LoadIconA makes it, and WM_SETICON takes the native icon out of it.
struct HICON__ {
    std::shared_ptr<platform::native::Icon> icon;
};

namespace {

// The handles that count as windows. IsWindow looks a handle up by address without reading through
// it, so a handle to a destroyed window can be tested.
std::set<HWND>& liveWindows() {
    static std::set<HWND> windows;
    return windows;
}

// Serials start at 1 and are not reused, unlike addresses: they tell a new window from a destroyed
// one that lay at the same place.
std::uint64_t nextSerial() {
    static std::uint64_t last = 0;
    return ++last;
}

}  // namespace

// A parent makes this a control, which gets no native window. Code must therefore check
// isControl() before it uses native.
HWND__::HWND__(WindowProcedure procedure, PreTranslateHook preTranslate, void* owner, HWND parent)
    : serial(nextSerial()),
      procedure(procedure),
      preTranslate(preTranslate),
      owner(owner),
      parent(parent),
      native(parent ? nullptr : std::make_unique<platform::native::Window>(*this)) {}

// The window owns its region and its image, so both go with it.
HWND__::~HWND__() {
    delete region;
    DeleteObject(image);
}

void HWND__::route(MSG& message) {
    // A hook that returns true has consumed the message, and the window procedure does not see it.
    if (preTranslate && preTranslate(owner, &message)) return;
    SendMessageA(message.hwnd, message.message, message.wParam, message.lParam);
}

// The order matters: the picture is brought up to date, then the controls are composed if
// something changed, and only then WM_PAINT runs, whose default handling paints the stored
// picture.
void HWND__::Paint() {
    platform::RefreshPicture(this);
    if (composeNeeded) platform::ComposeControls(this);
    SendMessageA(this, WM_PAINT, 0, 0);
}

// A control is drawn as part of its parent, so the repaint is asked of the parent's native window.
// Composing is requested only when there are children to compose.
void HWND__::invalidate() {
    HWND dialog = isControl() ? parent : this;
    dialog->composeNeeded = !dialog->children.empty();
    dialog->native->RequestRepaint();
}

void HWND__::CloseRequested() { SendMessageA(this, WM_CLOSE, 0, 0); }

void HWND__::PlaceChanged(RECT placed) {
    // GetWindowRect takes the same lock, so a reader on another thread does not see a half-written
    // rectangle.
    std::lock_guard lock(geometryMutex);
    rect = placed;
}

// A tool window is on every workspace, as on Windows, and the windows it owns
// go with it.
bool HWND__::onEveryWorkspace() const {
    // Climbs the chain of owners: a plain window owned by a plain window owned by a tool window
    // still gets true. IsWindow ends the climb at an owner already destroyed.
    return (exStyle & WS_EX_TOOLWINDOW) || (IsWindow(ownerWindow) && ownerWindow->onEveryWorkspace());
}

// A tool window has no task-bar button and no frame.
void HWND__::applyFlags() {
    const bool tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
    // Passes the full set of flags, so it has to run again after a change to the styles, topmost
    // or the owner.
    native->SetFlags({.frameless = (style & WS_POPUP) || tool,
                      .topmost = topmost,
                      .noTaskbarEntry = tool,
                      .onEveryWorkspace = onEveryWorkspace()});
}

HWND CreatePlatformWindow(WindowProcedure procedure, PreTranslateHook preTranslate, void* owner, HWND ownerWindow) {
    if (!platform::native::ApplicationRunning()) return nullptr;
    auto* window = new HWND__(procedure, preTranslate, owner);
    // A control cannot be an owner, as it has no native window to hand to SetOwner; the new window
    // is then made without one.
    if (IsWindow(ownerWindow) && !ownerWindow->isControl()) {
        window->ownerWindow = ownerWindow;
        window->native->SetOwner(*ownerWindow->native);
        window->applyFlags();
    }
    liveWindows().insert(window);
    return window;
}

// Children go first. Each nested call takes its window out of the parent's list, which is what
// ends the loop. The handle leaves liveWindows before the delete, so IsWindow already denies it
// while the destructor runs.
BOOL DestroyWindow(HWND window) {
    if (!IsWindow(window)) return FALSE;
    while (!window->children.empty()) DestroyWindow(window->children.back());
    if (window->isControl()) std::erase(window->parent->children, window);
    liveWindows().erase(window);
    delete window;
    return TRUE;
}

namespace platform {

HWND CreateControlWindow(HWND parent, WindowProcedure procedure, void* owner) {
    // Controls do not nest: invalidate() goes up just one step and expects a native window there.
    if (!IsWindow(parent) || parent->isControl()) return nullptr;
    auto* control = new HWND__(procedure, nullptr, owner, parent);
    liveWindows().insert(control);
    parent->children.push_back(control);
    return control;
}

}  // namespace platform

BOOL IsWindow(HWND window) { return window && liveWindows().count(window) ? TRUE : FALSE; }

// Returns whether the window was visible before, not whether the call worked. Commands other than
// SW_HIDE show it.
BOOL ShowWindow(HWND window, int command) {
    if (!IsWindow(window)) return FALSE;
    if (window->isControl()) {
        const BOOL wasVisible = window->visible;
        window->visible = command != SW_HIDE;
        window->invalidate();
        return wasVisible;
    }
    const BOOL wasVisible = window->native->Visible();
    if (command == SW_HIDE)
        window->native->Hide();
    else
        window->native->Show();
    return wasVisible;
}

// Returns the earlier state, TRUE if the window was disabled; the flag is only stored here.
BOOL EnableWindow(HWND window, BOOL enable) {
    if (!IsWindow(window)) return FALSE;
    const BOOL wasDisabled = !window->enabled;
    window->enabled = enable != FALSE;
    return wasDisabled;
}

BOOL IsWindowVisible(HWND window) {
    return IsWindow(window) && (window->isControl() ? window->visible : window->native->Visible());
}

// Runs the procedure at once, on the caller's thread. A window with a procedure gets the default
// handling only if that procedure calls DefWindowProcA.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(window)) return 0;
    if (window->procedure) return window->procedure(window->owner, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(window)) return FALSE;
    // Delivered by the event loop; a window gone by then gets nothing.
    platform::native::RunOnUiThread([=, serial = window->serial] {
        // IsWindow alone is not enough: a new window may have been allocated at the old address,
        // and only its later serial shows that the message was not meant for it.
        if (IsWindow(window) && window->serial == serial) SendMessageA(window, message, wParam, lParam);
    });
    return TRUE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(window) || window->isControl()) return 0;
    switch (message) {
    case WM_NCHITTEST: return HTCLIENT;
    case WM_NCLBUTTONDOWN:
        if (wParam == static_cast<WPARAM>(HTCAPTION)) window->native->BeginMoveByMouse();
        return 0;
    case WM_PAINT: window->native->PaintStoredPicture(); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETICON: {
        const auto* icon = reinterpret_cast<HICON__*>(lParam);
        // Only the big icon reaches the native window; a small one is ignored.
        if (icon && wParam == ICON_BIG) window->native->SetIcon(icon->icon);
        return 0;
    }
    case WM_SYSKEYDOWN:
        // Alt+F4 goes through WM_SYSCOMMAND and WM_CLOSE to DestroyWindow. Each step is sent as a
        // message, so the window's procedure can step in at each.
        if (wParam == VK_F4) SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are not part of it: 0xF012 masked with 0xFFF0 is
        // 0xF010, SC_MOVE.
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(window, WM_CLOSE, 0, 0);
        if ((wParam & 0xFFF0) == SC_MOVE) window->beginKeyboardMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    // The window is deleted when this returns, so whoever sent WM_CLOSE must not use it again
    // without IsWindow.
    case WM_CLOSE: DestroyWindow(window); return 0;
    default: return 0;
    }
}

int SetWindowRgn(HWND window, HRGN region, BOOL) {
    if (!IsWindow(window) || window->isControl()) return 0;
    // The window takes over the region, so after success the caller must not delete it. A null
    // region removes the shape, and WindowFromPoint then counts the whole rectangle.
    delete window->region;
    window->region = region;
    window->native->SetShape(region ? region->spans : std::vector<platform::RegionSpan>{});
    return 1;
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
    if (!IsWindow(window) || (index != GWL_STYLE && index != GWL_EXSTYLE)) return 0;
    // Both styles share one path. A control is redrawn with the new value, while a top-level
    // window passes it on as native flags. The previous value is returned.
    DWORD& slot = index == GWL_STYLE ? window->style : window->exStyle;
    const DWORD previous = slot;
    slot = static_cast<DWORD>(value);
    if (window->isControl())
        window->invalidate();
    else
        window->applyFlags();
    return static_cast<LONG>(previous);
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (!IsWindow(window)) return FALSE;
    if (window->isControl()) return platform::PlaceControl(window, insertAfter, x, y, cx, cy, flags);
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            window->topmost = insertAfter == HWND_TOPMOST;
            window->applyFlags();
        }
        window->native->Raise();
    }
    if (!(flags & SWP_NOSIZE)) window->native->Resize(cx, cy);
    if (!(flags & SWP_NOMOVE)) window->native->Move(x, y);
    // Reads the place back from the native window after sizing and moving, so GetWindowRect gives
    // what that window reports, not merely what was asked for.
    window->PlaceChanged(window->native->Rect());
    window->invalidate();
    return TRUE;
}

// Checks only for null and does not consult liveWindows, so the caller must hold a live window.
BOOL GetWindowRect(HWND window, RECT* rect) {
    if (!window || !rect) return FALSE;
    std::lock_guard lock(window->geometryMutex);
    *rect = window->rect;
    return TRUE;
}

// The client area is the whole window, moved to the origin: 100, 50 to 420, 290 gives 0, 0 to 320,
// 240.
BOOL GetClientRect(HWND window, RECT* rect) {
    RECT outer;
    if (!GetWindowRect(window, &outer)) return FALSE;
    *rect = RECT{0, 0, outer.right - outer.left, outer.bottom - outer.top};
    return TRUE;
}

// Reports the current rectangle as the normal one and the state as shown normally, even for a
// hidden window.
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    if (!placement || !GetWindowRect(window, &placement->rcNormalPosition)) return FALSE;
    placement->flags = 0;
    placement->showCmd = SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    return TRUE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    if (!IsWindow(window)) return FALSE;
    window->text = text ? text : "";
    if (window->isControl())
        window->invalidate();
    else
        window->native->SetTitle(window->text);
    return TRUE;
}

HWND WindowFromPoint(POINT point) {
    for (HWND window : liveWindows()) {
        RECT rect;
        if (window->isControl() || !window->native->Visible() || !GetWindowRect(window, &rect)) continue;
        // The right and bottom edges lie outside: with left 100 and right 420, x = 419 hits and
        // 420 misses.
        if (point.x < rect.left || point.x >= rect.right || point.y < rect.top || point.y >= rect.bottom) continue;
        // Regions use window coordinates, hence the subtraction. A point outside the region falls
        // through to the remaining windows.
        if (!window->region || PtInRegion(window->region, point.x - rect.left, point.y - rect.top)) return window;
    }
    return nullptr;
}

BOOL GetCursorPos(POINT* point) {
    if (!point || !platform::native::ApplicationRunning()) return FALSE;
    *point = platform::native::CursorPosition();
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    if (!platform::native::ApplicationRunning()) return FALSE;
    platform::native::MoveCursor(POINT{x, y});
    return TRUE;
}

int GetSystemMetrics(int index) {
    const RECT whole = platform::native::PrimaryScreenRect();
    const RECT available = platform::native::PrimaryWorkArea();
    switch (index) {
    case SM_CXSCREEN: return whole.right - whole.left;
    case SM_CYSCREEN: return whole.bottom - whole.top;
    // The full-screen sizes come from the work area, not from the whole screen.
    case SM_CXFULLSCREEN: return available.right - available.left;
    case SM_CYFULLSCREEN: return available.bottom - available.top;
    case SM_CXICON:
    case SM_CYICON: return 32;
    default: return 0;
    }
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    // Resource icons are shared and live as long as the program.
    static std::map<std::uintptr_t, std::unique_ptr<HICON__>> loaded;
    // The key is the pointer's value, not the characters it may point to. For an integer resource
    // that value is the number itself.
    const auto key = reinterpret_cast<std::uintptr_t>(name);
    if (auto it = loaded.find(key); it != loaded.end()) return it->second.get();
    HRSRC resource = FindResourceA(instance, name, RT_ICON);
    if (!resource) return nullptr;
    const void* bytes = LockResource(LoadResource(instance, resource));
    auto icon = platform::native::IconFromBytes(bytes, SizeofResource(instance, resource));
    // A failure is not remembered, so a later call tries again.
    if (!icon) return nullptr;
    // The map keeps ownership, and later calls with the same key return the same handle; callers
    // must not delete it.
    return (loaded[key] = std::make_unique<HICON__>(HICON__{std::move(icon)})).get();
}
