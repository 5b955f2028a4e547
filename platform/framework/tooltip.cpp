// Tool tips: the window manager's tool tip window, reached through the
// control's messages.
#include "platform/framework.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

CToolTipCtrl::CToolTipCtrl() = default;

CToolTipCtrl::~CToolTipCtrl() = default;

BOOL CToolTipCtrl::Create(CWnd*, DWORD) {
    // A second call fails rather than replacing the window. m_tip is made last, so its presence
    // tells the other methods that creation succeeded.
    if (m_hWnd || !CreatePlatformWindow()) return FALSE;
    m_tip = std::make_unique<ToolTipWindow>();
    return TRUE;
}

void CToolTipCtrl::Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, activate); }

// The rectangle and id are ignored, so the tool is the window as a whole.
BOOL CToolTipCtrl::AddTool(CWnd* window, LPCSTR text, const RECT*, UINT_PTR) {
    if (!m_tip || !window) return FALSE;
    m_tip->SetTool(window->m_hWnd);
    UpdateTipText(text, window);
    return TRUE;
}

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd*, UINT_PTR) {
    if (m_tip) m_tip->SetText(text ? text : "");
}

void CToolTipCtrl::RelayEvent(MSG* message) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(message)); }

// Handles what Activate and RelayEvent send and passes other messages to CWnd. Until Create has
// made m_tip, every message gets 0.
LRESULT CToolTipCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_tip) return 0;
    if (message == TTM_ACTIVATE) {
        m_tip->Activate(wParam != 0);
        return 0;
    }
    if (message != TTM_RELAYEVENT) return CWnd::DefWindowProc(message, wParam, lParam);
    if (lParam) m_tip->Relay(*reinterpret_cast<const MSG*>(lParam));
    return 0;
}
