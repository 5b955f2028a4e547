// A window's input: the window messages made of the driver's input, and our
// own move from the keyboard where the system's window manager offers none.
#include <utility>

#include "platform/native/native.h"
#include "platform/user/window_internal.h"

namespace {

MSG makeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return MSG{window, message, wParam, lParam, 0, platform::native::CursorPosition()};
}

using platform::native::KeyInput;
using platform::native::KeyName;
using platform::native::MouseAction;
using platform::native::MouseButton;
using platform::native::MouseInput;

// The window messages of a mouse input, non-client and client; none (0) for a
// button the clock has no message for.
std::pair<UINT, UINT> mouseMessages(const MouseInput& input) {
    const bool left = input.button == MouseButton::Left, right = input.button == MouseButton::Right;
    switch (input.action) {
    case MouseAction::Move: return {WM_NCMOUSEMOVE, WM_MOUSEMOVE};
    case MouseAction::Press:
        if (left) return {WM_NCLBUTTONDOWN, WM_LBUTTONDOWN};
        if (right) return {WM_NCRBUTTONDOWN, WM_RBUTTONDOWN};
        break;
    case MouseAction::Release:
        if (left) return {WM_NCLBUTTONUP, WM_LBUTTONUP};
        if (right) return {WM_NCRBUTTONUP, WM_RBUTTONUP};
        break;
    case MouseAction::DoubleClick:
        if (left) return {WM_NCLBUTTONDBLCLK, WM_LBUTTONDBLCLK};
        break;
    }
    return {0, 0};
}

UINT virtualKey(const KeyInput& input) {
    switch (input.name) {
    case KeyName::Escape: return VK_ESCAPE;
    case KeyName::Enter: return VK_RETURN;
    case KeyName::Left: return VK_LEFT;
    case KeyName::Right: return VK_RIGHT;
    case KeyName::Up: return VK_UP;
    case KeyName::Down: return VK_DOWN;
    case KeyName::F4: return VK_F4;
    case KeyName::Home:
    case KeyName::End: return 0;  // for the popup menu alone
    case KeyName::Letter: return static_cast<unsigned char>(input.letter);
    }
    return 0;
}

}  // namespace

// Non-client messages carry the hit-test code and the screen point; client
// messages the point in client coordinates.
void HWND__::Mouse(const MouseInput& input) {
    if (keyboardMove.Active() && input.action == MouseAction::Press) return carryOut(keyboardMove.Clicked());
    if (keyboardMove.Active() && input.action == MouseAction::Move)
        return carryOut(keyboardMove.PointerMoved(input.screen));
    const auto [nonClient, client] = mouseMessages(input);
    if (!enabled || nonClient == 0) return;
    const LPARAM screenParam = MAKELPARAM(input.screen.x, input.screen.y);
    const LRESULT hit = SendMessageA(this, WM_NCHITTEST, 0, screenParam);
    MSG message = hit == HTCLIENT ? makeMessage(this, client, 0, MAKELPARAM(input.client.x, input.client.y))
                                  : makeMessage(this, nonClient, static_cast<WPARAM>(hit), screenParam);
    route(message);
}

void HWND__::PointerLeft() {
    MSG message = makeMessage(this, WM_NCMOUSELEAVE, 0, 0);
    route(message);
}

void HWND__::Key(const KeyInput& input) {
    if (keyboardMove.Active()) {
        const RECT at = native->Rect();
        return carryOut(keyboardMove.Key(input.name, POINT{at.left, at.top}));
    }
    const UINT key = virtualKey(input);
    if (!enabled || key == 0) return;
    MSG message = makeMessage(this, input.alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 0);
    route(message);
}

// The window follows the pointer from its first motion on, arrow keys move it,
// Enter or a click ends the move and Esc puts it back.
void HWND__::beginKeyboardMove(POINT cursor) {
    if (native->BeginWindowManagersKeyboardMove(cursor)) return;
    const RECT at = native->Rect();
    keyboardMove.Begin(POINT{at.left, at.top});
    native->GrabInput(true);
}

void HWND__::carryOut(const platform::KeyboardMove::Step& step) {
    if (step.moveTo) native->Move(step.moveTo->x, step.moveTo->y);
    if (step.ends) native->GrabInput(false);
}
