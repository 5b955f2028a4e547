// Qt's input events as the driver reports them: keys by name, buttons and
// actions, points in whole pixels.
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/native/bridge.h"

namespace platform::native {
namespace {

// Turns Qt key and mouse events into the driver's plain input values, keeping no state between
// calls. A key outside the known set gives nullopt, so the caller can tell it from a key to act
// on. The caller names a mouse event's action, since the event's own type is not read here.
MouseButton mouseButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::NoButton: return MouseButton::NoButton;
    case Qt::LeftButton: return MouseButton::Left;
    case Qt::RightButton: return MouseButton::Right;
    default: return MouseButton::Other;
    }
}

// The casts cut toward zero rather than round: 10.9 becomes 10, and -0.5 becomes 0.
POINT toPoint(const QPointF& p) { return POINT{static_cast<LONG>(p.x()), static_cast<LONG>(p.y())}; }

}  // namespace

std::optional<KeyInput> KeyInputOf(const QKeyEvent& event) {
    const bool alt = event.modifiers() & Qt::AltModifier;
    const int key = event.key();
    switch (key) {
    case Qt::Key_Escape: return KeyInput{KeyName::Escape, 0, alt};
    case Qt::Key_Return:
    // Qt gives the keypad's Enter its own code; both count as one key here.
    case Qt::Key_Enter: return KeyInput{KeyName::Enter, 0, alt};
    case Qt::Key_Left: return KeyInput{KeyName::Left, 0, alt};
    case Qt::Key_Right: return KeyInput{KeyName::Right, 0, alt};
    case Qt::Key_Up: return KeyInput{KeyName::Up, 0, alt};
    case Qt::Key_Down: return KeyInput{KeyName::Down, 0, alt};
    case Qt::Key_Home: return KeyInput{KeyName::Home, 0, alt};
    case Qt::Key_End: return KeyInput{KeyName::End, 0, alt};
    case Qt::Key_F4: return KeyInput{KeyName::F4, 0, alt};
    default:
        // Qt's codes for A to Z equal upper-case ASCII with or without Shift, so Key_B (0x42)
        // casts to 'B'.
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return KeyInput{KeyName::Letter, static_cast<char>(key), alt};
        return std::nullopt;
    }
}

MouseInput MouseInputOf(MouseAction action, const QMouseEvent& event) {
    const MouseButton button = action == MouseAction::Move ? MouseButton::NoButton : mouseButton(event.button());
    return MouseInput{action, button, toPoint(event.globalPosition()), toPoint(event.position())};
}

}  // namespace platform::native
