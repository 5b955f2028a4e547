// The window manager's own interactive move from the keyboard, where the
// system's window manager offers none: the window follows the pointer from
// its first motion on, each arrow key moves it a step, Enter or a click ends
// the move where the window is and Esc puts it back where it was. Plain
// arithmetic on screen points; the window carries out the moves it says.
#pragma once

#include <optional>

#include "platform/native/native.h"

namespace platform {

class KeyboardMove {
public:
    static constexpr int kArrowStep = 8;

    // What the window does with an input during the move.
    struct Step {
        std::optional<POINT> moveTo;  // where the window goes, if anywhere
        bool ends = false;            // the move is over
    };

    void Begin(POINT window);
    bool Active() const { return m_active; }

    // The window at `window` when the key comes.
    Step Key(native::KeyName key, POINT window);
    // The pointer at `screen`; Wayland tells where it is only in its events.
    Step PointerMoved(POINT screen);
    Step Clicked();

private:
    Step end(std::optional<POINT> moveTo);

    bool m_active = false;
    POINT m_origin{};
    std::optional<POINT> m_pointerAtStart;
};

}  // namespace platform
