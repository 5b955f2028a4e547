// The tool tip window: when to show and hide the desktop's tip, from relayed
// mouse messages.
#include <atomic>
#include <mutex>
#include <string>

#include "platform/native/native.h"
#include "platform/user/window_internal.h"
#include "platform/window.h"

namespace {
// How long the mouse rests before the tip shows, as on the desktop.
constexpr int kInitialDelayMs = 500;
// How often a shown tip looks whether the pointer has left, as the desktop's
// tool tips do.
constexpr int kLeaveCheckMs = 100;
}  // namespace

// Shared with queued refreshes, which may arrive after the tool tip is gone.
// Only the text is touched off the user-interface thread, and whether the tip
// is shown is read there.
struct ToolTipWindow::State {
    std::mutex mutex;
    std::string text;
    HWND tool = nullptr;
    bool active = false;
    std::atomic<bool> shown{false};
    POINT anchor{0, 0};
    platform::native::Timer timer{[this] {
        if (!pointerOnTool()) return;
        shown = true;
        GetCursorPos(&anchor);
        anchor.y += 20;
        show();
    }};
    platform::native::Timer leaveCheck{[this] {
        if (shown && !pointerOnTool()) return hide();
        if (shown) leaveCheck.Start(kLeaveCheckMs);
    }};

    std::string currentText() {
        std::lock_guard lock(mutex);
        return text;
    }

    // The pointer's leaving is not always told (a window manager's move ends
    // with the pointer grabbed), so where it is gets looked at.
    bool pointerOnTool() const {
        POINT pointer;
        return GetCursorPos(&pointer) && WindowFromPoint(pointer) == tool;
    }

    void show() {
        const std::string tip = currentText();
        if (!shown || !active || tip.empty()) return;
        if (!pointerOnTool()) return hide();
        platform::native::ShowToolTip(anchor, tip, tool && tool->native ? tool->native.get() : nullptr);
        leaveCheck.Start(kLeaveCheckMs);
    }

    void hide() {
        timer.Stop();
        leaveCheck.Stop();
        if (shown) platform::native::HideToolTip();
        shown = false;
    }
};

ToolTipWindow::ToolTipWindow() : m_state(std::make_shared<State>()) {}

ToolTipWindow::~ToolTipWindow() { m_state->hide(); }

void ToolTipWindow::Activate(bool active) {
    m_state->active = active;
    if (!active) m_state->hide();
}

void ToolTipWindow::SetTool(HWND tool) { m_state->tool = tool; }

void ToolTipWindow::SetText(const std::string& text) {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->text = text;
    }
    // A tip that shows later reads the text then: only a shown one needs the
    // user-interface thread, which is never waited for.
    if (!m_state->shown) return;
    platform::native::RunOnUiThread([weak = std::weak_ptr<State>(m_state)] {
        if (auto alive = weak.lock()) alive->show();
    });
}

void ToolTipWindow::Relay(const MSG& relayed) {
    State& state = *m_state;
    if (!state.active || relayed.hwnd != state.tool) return;
    switch (relayed.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        if (!state.shown) state.timer.Start(kInitialDelayMs);
        break;
    case WM_MOUSELEAVE:
    case WM_NCMOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: state.hide(); break;
    default: break;
    }
}
