// Tool tips on QToolTip.
#include <QApplication>
#include <QCursor>
#include <QMetaObject>
#include <QTimer>
#include <QToolTip>

#include <climits>
#include <mutex>
#include <string>

#include "platform/framework.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace {
// How long the mouse rests before the tip shows, as on the desktop.
constexpr int kInitialDelayMs = 500;
}  // namespace

// Shared with queued refreshes, which may arrive after the control is gone.
// Only the text is touched off the user-interface thread.
struct CToolTipCtrl::State {
    std::mutex mutex;
    std::string text;
    HWND tool = nullptr;
    bool active = false;
    // True from the end of the delay until hide, even while the text is empty and nothing is
    // visible.
    bool shown = false;
    QPoint anchor;
    QTimer timer;

    QString currentText() {
        std::lock_guard lock(mutex);
        return QString::fromStdString(text);
    }

    // Runs when the delay ends and for each queued text change; the latter does nothing unless a
    // tip is already due, so new text cannot open one early.
    void show() {
        const QString tip = currentText();
        if (!shown || !active || tip.isEmpty()) return;
        QToolTip::showText(anchor, tip, nullptr, QRect(), INT_MAX);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("QTipLabel")) widget->setWindowTitle(tip);
    }

    void hide() {
        timer.stop();
        // QToolTip is shared by the whole application, so another widget's tip is left alone when
        // this control has none showing.
        if (shown) QToolTip::hideText();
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
    m_state->timer.setSingleShot(true);
    m_state->timer.setInterval(kInitialDelayMs);
    // The raw pointer is enough because the timer belongs to the state and its connection ends
    // with it; a shared_ptr here would make the state keep itself alive.
    QObject::connect(&m_state->timer, &QTimer::timeout, [state = m_state.get()] {
        state->shown = true;
        state->anchor = QCursor::pos() + QPoint(0, 20);
        state->show();
    });
    return TRUE;
}

void CToolTipCtrl::Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, activate); }

// There is one tool at a time: a second call replaces the first. The rectangle and the id are not
// used.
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
    // Never wait for the user-interface thread: the refresh is queued to it.
    QMetaObject::invokeMethod(
        qApp, [weak = std::weak_ptr<State>(state)] {
            if (auto alive = weak.lock()) alive->show();
        },
        Qt::QueuedConnection);
}

void CToolTipCtrl::RelayEvent(MSG* message) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(message)); }

LRESULT CToolTipCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The window is made before the state, so a message may come while there is none yet.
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
        // Starting a running timer restarts it, so the delay counts from the last move: moves at 0
        // and 300 ms show the tip at 800 ms. Once it is shown, moves leave it where it is.
        if (!state.shown) state.timer.start();
        break;
    case WM_MOUSELEAVE:
    case WM_NCMOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        // Also cancels a delay still running, so after a click the tip needs another move and a
        // full rest.
        state.hide();
        break;
    default:
        break;
    }
    return 0;
}
