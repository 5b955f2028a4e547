#include "platform/user/keyboard_move.h"

namespace platform {

using native::KeyName;

void KeyboardMove::Begin(POINT window) {
    m_active = true;
    m_origin = window;
    m_pointerAtStart.reset();
}

KeyboardMove::Step KeyboardMove::Key(KeyName key, POINT window) {
    switch (key) {
    case KeyName::Left: return Step{POINT{window.x - kArrowStep, window.y}};
    case KeyName::Right: return Step{POINT{window.x + kArrowStep, window.y}};
    case KeyName::Up: return Step{POINT{window.x, window.y - kArrowStep}};
    case KeyName::Down: return Step{POINT{window.x, window.y + kArrowStep}};
    case KeyName::Enter: return end(std::nullopt);
    case KeyName::Escape: return end(m_origin);
    default: return Step{};
    }
}

KeyboardMove::Step KeyboardMove::PointerMoved(POINT screen) {
    if (!m_pointerAtStart) m_pointerAtStart = screen;
    return Step{POINT{m_origin.x + screen.x - m_pointerAtStart->x, m_origin.y + screen.y - m_pointerAtStart->y}};
}

KeyboardMove::Step KeyboardMove::Clicked() { return end(std::nullopt); }

KeyboardMove::Step KeyboardMove::end(std::optional<POINT> moveTo) {
    m_active = false;
    return Step{moveTo, true};
}

}  // namespace platform
