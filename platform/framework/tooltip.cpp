// Tool tips: when to show and hide the desktop's tip, from relayed mouse messages.
#include <atomic>
#include <mutex>
#include <string>

#include "platform/framework.h"
#include "platform/native/native.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace {
// How long the mouse rests before the tip shows, as on the desktop.
constexpr int kInitialDelayMs = 500;
// How often a shown tip looks whether the pointer has left, as the desktop's
// tool tips do.
constexpr int kLeaveCheckMs = 100;
}  // namespace

// Shared with queued refreshes, which may arrive after the control is gone.
// Only the text is touched off the user-interface thread, and whether the tip
// is shown is read there.
struct CToolTipCtrl::State {
    std::mutex mutex;
    std::string text;
    HWND tool = nullptr;
    bool active = false;
    std::atomic<bool> shown{false};
    POINT anchor{0, 0};
    platform::native::Timer timer{[this] {
        if (!pointerOnTool()) return;
        shown = true;
        anchor = platform::native::CursorPosition();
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
        platform::native::ShowToolTip(anchor, tip);
        leaveCheck.Start(kLeaveCheckMs);
    }

    void hide() {
        timer.Stop();
        leaveCheck.Stop();
        if (shown) platform::native::HideToolTip();
        shown = false;
    }
};

CToolTipCtrl::CToolTipCtrl() = default;

CToolTipCtrl::~CToolTipCtrl() {
    if (m_state) m_state->hide();
}

BOOL CToolTipCtrl::Create(CWnd*, DWORD) {
    if (m_hWnd || !CreatePlatformWindow()) return FALSE;
    m_state = std::make_shared<State>();
    return TRUE;
}

void CToolTipCtrl::Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, activate); }

BOOL CToolTipCtrl::AddTool(CWnd* window, LPCSTR text, const RECT*, UINT_PTR) {
    if (!m_state || !window) return FALSE;
    m_state->tool = window->m_hWnd;
    UpdateTipText(text, window);
    return TRUE;
}

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd*, UINT_PTR) {
    const std::shared_ptr<State> state = m_state;
    if (!state) return;
    {
        std::lock_guard lock(state->mutex);
        state->text = text ? text : "";
    }
    // A tip that shows later reads the text then: only a shown one needs the
    // user-interface thread, which is never waited for.
    if (!state->shown) return;
    platform::native::RunOnUiThread([weak = std::weak_ptr<State>(state)] {
        if (auto alive = weak.lock()) alive->show();
    });
}

void CToolTipCtrl::RelayEvent(MSG* message) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(message)); }

LRESULT CToolTipCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_state) return 0;
    State& state = *m_state;
    if (message == TTM_ACTIVATE) {
        state.active = wParam != 0;
        if (!state.active) state.hide();
        return 0;
    }
    if (message != TTM_RELAYEVENT || !lParam) return CWnd::DefWindowProc(message, wParam, lParam);
    const MSG& relayed = *reinterpret_cast<const MSG*>(lParam);
    if (!state.active || relayed.hwnd != state.tool) return 0;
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
    return 0;
}
