#include "clock/clock_dialog.h"

#include "platform/gdi.h"
#include "platform/shell.h"
#include "res/resource_ids.h"

ClockDialog::ClockDialog(CWnd* parent)
    : CDialog(IDD_CLOCK, parent), m_characterFiles(10), m_soundOn(0), m_thread(nullptr) {
    m_hIcon = LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
    m_size = 150;
    m_hRgn = CreateEllipticRgn(0, 0, m_size, m_size);
    m_threadIdle = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    m_stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

// The close path closes the handles; after a failed start-up they are still open.
// The region belongs to the window.
ClockDialog::~ClockDialog() {
    for (HANDLE handle : {m_threadIdle, m_stopEvent, m_thread})
        if (handle) CloseHandle(handle);
}

BEGIN_MESSAGE_MAP(ClockDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_WM_ERASEBKGND()
    ON_WM_ENDSESSION()
    ON_WM_NCPAINT()
    ON_WM_NCHITTEST()
    ON_WM_NCRBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_DROPFILES()
    ON_MESSAGE(WM_CHARACTER_MADE, OnCharacterMade)
    ON_COMMAND_TABLE(Commands())
END_MESSAGE_MAP()

BOOL ClockDialog::OnInitDialog() {
    CDialog::OnInitDialog();

    const SavedSettings saved = ReadSettings();

    SetWindowRgn(m_hRgn, TRUE);
    SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
    SetWindowLongA(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(WS_EX_TOOLWINDOW));
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, saved.position.x, saved.position.y, m_size, m_size, 0);
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    CString title;
    title.LoadString(IDS_APP_NAME);
    SetWindowText(title);

    if (StartScene(saved.person)) DragAcceptFiles(m_hWnd, TRUE);
    return FALSE;
}

void ClockDialog::FailStartup(UINT messageId) {
    EndDialog(0);
    AfxMessageBox(messageId, MB_ICONERROR);
}

// The tool tip sees the mouse only through what the dialog's loop hands on.
BOOL ClockDialog::PreTranslateMessage(MSG* message) {
    m_toolTip.SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(message));
    return CDialog::PreTranslateMessage(message);
}

// Minimised (only an outside request can do it), the clock is shown by the
// window manager with the icon set by WM_SETICON; otherwise the default
// painting shows the last picture.
void ClockDialog::OnPaint() { CDialog::OnPaint(); }

HCURSOR ClockDialog::OnQueryDragIcon() { return m_hIcon; }

// Enter must never close the clock.
void ClockDialog::OnOK() {}

// The animation thread paints everything; erasing would only flicker.
BOOL ClockDialog::OnEraseBkgnd(CDC*) { return TRUE; }

// The session ends without a close (the display has gone): keep the place,
// the character and the chime for the next start.
void ClockDialog::OnEndSession(BOOL ending) {
    if (ending) WriteSettings();
}

void ClockDialog::OnNcPaint() {}

LRESULT ClockDialog::OnNcHitTest(CPoint) { return HTCAPTION; }
