// Modal dialogs on their templates, with a nested event loop.
#include <string>
#include <vector>

#include "platform/framework.h"
#include "platform/resources.h"

// Runs a dialog described by a template and returns the command that ended it. DoModal builds the
// window and its controls, sends WM_INITDIALOG, then blocks in a nested message loop until
// EndDialog stores a result and quits that loop. Return, Escape and WM_CLOSE are turned into
// WM_COMMAND messages, so they reach OnOK and OnCancel through the message map, just as a button
// click does. The list of running dialogs lets the whole stack be closed from outside, innermost
// first.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

// Dialog units of the templates' font in pixels.
int pixelsX(int units) { return units * 3 / 2; }
// Multiplying before dividing loses only the last fraction: 7 units give 91 / 8 = 11 pixels.
int pixelsY(int units) { return units * 13 / 8; }

// The dialogs whose modal loops run, the innermost last.
std::vector<CDialog*>& runningDialogs() {
    static std::vector<CDialog*> dialogs;
    return dialogs;
}

const DialogTemplate* findTemplate(UINT id) {
    for (std::size_t i = 0; i < g_dialogTemplateCount; ++i)
        if (g_dialogTemplates[i].id == id) return &g_dialogTemplates[i];
    return nullptr;
}

}  // namespace

const MessageMap* CDialog::GetThisMessageMap() {
    using ThisClass = CDialog;
    // Built once, on the first call. The link to CWnd's map makes a search go on there when no
    // entry here matches.
    static const MessageMap map{CWnd::GetThisMessageMap(), {ON_COMMAND(IDOK, OnOK) ON_COMMAND(IDCANCEL, OnCancel)}};
    return &map;
}

const MessageMap* CDialog::GetMessageMap() const { return GetThisMessageMap(); }

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDHelp(templateId), m_pParentWnd(parent) {}

INT_PTR CDialog::DoModal() {
    const DialogTemplate* dialogTemplate = findTemplate(m_nIDHelp);
    // The parent, else the program's main window, owns the dialog and takes no
    // input while it is open.
    CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    // A dialog that is itself the main window must not become its own owner.
    const HWND ownerWindow = owner && owner != this ? owner->m_hWnd : nullptr;
    // Nothing has been built that needs undoing here, so -1 can be returned at once.
    if (!dialogTemplate || !CreatePlatformWindow(ownerWindow)) return -1;
    ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(dialogTemplate->style));
    ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(dialogTemplate->exStyle));
    place(*dialogTemplate);
    const std::string resource = "dialog " + std::to_string(dialogTemplate->id);
    for (std::size_t i = 0; i < dialogTemplate->controlCount; ++i) {
        const DialogControl& control = dialogTemplate->controls[i];
        // A text that is really an integer resource id is not a pointer to characters and must
        // pass through untouched.
        const LPCSTR text =
            IS_INTRESOURCE(control.text) ? control.text : LocalizeResourceText(resource.c_str(), control.text);
        ::CreateWindowExA(0, control.className, text, control.style, pixelsX(control.x), pixelsY(control.y),
                          pixelsX(control.cx), pixelsY(control.cy), m_hWnd,
                          reinterpret_cast<HMENU>(static_cast<std::intptr_t>(control.id)), AfxGetInstanceHandle(),
                          nullptr);
    }
    // Reset before WM_INITDIALOG, because its handler may already call EndDialog. The loop is then
    // skipped and that result returned; it also lets one object run DoModal again.
    m_ended = false;
    m_result = 0;
    SendMessage(WM_INITDIALOG);
    if (!m_ended) {
        // EnableWindow tells whether the window was disabled before. An owner that something else
        // had already disabled therefore stays disabled afterwards.
        const BOOL ownerWasDisabled = ownerWindow && ::EnableWindow(ownerWindow, FALSE);
        ShowWindow(SW_SHOWNORMAL);
        ModalMessageLoop loop;
        m_loop = &loop;
        runningDialogs().push_back(this);
        loop.Run();
        std::erase(runningDialogs(), this);
        m_loop = nullptr;
        if (ownerWindow && !ownerWasDisabled) ::EnableWindow(ownerWindow, TRUE);
    }
    if (CWinApp* app = AfxGetApp()) app->FlushProfile();
    DestroyPlatformWindow();
    return m_result;
}

// An outer loop cannot return before the inner ones: they are asked first.
void CDialog::CloseRunningDialogs() {
    // Iterates over a copy, since a WM_CLOSE handler may open or finish a dialog and so change the
    // list.
    const std::vector<CDialog*> running = runningDialogs();
    for (auto dialog = running.rbegin(); dialog != running.rend(); ++dialog) (*dialog)->SendMessage(WM_CLOSE);
}

void CDialog::place(const DialogTemplate& dialogTemplate) {
    const int width = pixelsX(dialogTemplate.cx), height = pixelsY(dialogTemplate.cy);
    int x = 0, y = 0;
    UINT flags = SWP_NOZORDER;
    // Centring example: a template 200 units wide gives 300 pixels, and in a work area of 1920 the
    // left edge is (1920 - 300) / 2 = 810. Without DS_CENTER, SWP_NOMOVE makes x and y ignored.
    if (dialogTemplate.style & DS_CENTER) {
        const int workWidth = GetSystemMetrics(SM_CXFULLSCREEN), workHeight = GetSystemMetrics(SM_CYFULLSCREEN);
        x = (workWidth - width) / 2;
        y = (workHeight - height) / 2;
    } else {
        flags |= SWP_NOMOVE;
    }
    ::SetWindowPos(m_hWnd, HWND_TOP, x, y, width, height, flags);
}

// Runs when the controls already exist, so the exchange can fill them from the members.
BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

// Only hides the window and asks the loop to stop. DoModal destroys the window after the loop
// returns, so the calling handler can still use it. Before the loop starts m_loop is null, and
// m_ended alone carries the request.
void CDialog::EndDialog(int result) {
    m_ended = true;
    m_result = result;
    ShowWindow(SW_HIDE);
    if (m_loop) m_loop->Quit();
}

void CDialog::OnOK() {
    // The controls are read while their window still exists; OnCancel leaves the members as they
    // were.
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Returning TRUE consumes the key, so the focused control does not receive it.
BOOL CDialog::PreTranslateMessage(MSG* message) {
    if (message->message != WM_KEYDOWN) return FALSE;
    if (message->wParam == VK_ESCAPE) {
        SendMessage(WM_COMMAND, IDCANCEL);
        return TRUE;
    }
    if (message->wParam == VK_RETURN) {
        SendMessage(WM_COMMAND, IDOK);
        return TRUE;
    }
    return FALSE;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog();
    // Handled without the base class, whose default for WM_CLOSE would destroy the window while
    // the modal loop still runs.
    case WM_CLOSE: SendMessage(WM_COMMAND, IDCANCEL); return 0;
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
