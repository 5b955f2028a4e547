#include "clock/clock_dialog.h"

#include <algorithm>
#include <climits>

#include "app/settings.h"
#include "platform/shell.h"
#include "res/resource_ids.h"

namespace {

constexpr LPCSTR kSettings = "Settings";

// Adds the area of a monitor's part of the clock.
BOOL addArea(HMONITOR, HDC, RECT* part, LPARAM total) {
    *reinterpret_cast<long*>(total) += static_cast<long>(part->right - part->left) * (part->bottom - part->top);
    return TRUE;
}

}  // namespace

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
    ON_COMMAND(ID_DATETIME, OnDateTime)
    ON_COMMAND(ID_ABOUT, OnAbout)
    ON_COMMAND_RANGE(ID_LINK_FIRST, ID_LINK_LAST, OnLink)
    ON_COMMAND_RANGE(ID_CHARACTER_BUILTIN, ID_CHARACTER_LAST, OnCharacter)
    ON_COMMAND(ID_SOUND, OnSound)
    ON_COMMAND(ID_AUTOSTART, OnAutostart)
    ON_COMMAND(ID_MOVE, OnMoveClock)
    ON_COMMAND(ID_CLOSE, OnCloseClock)
END_MESSAGE_MAP()

// A place on any monitor is kept while at least a quarter of the clock shows;
// otherwise the clock comes back whole onto the nearest monitor's work area, so
// it never runs unseen (after a change to a smaller screen, say).
POINT ClockDialog::InitialPosition() const {
    int x = ReadProfileInt(kSettings, "X", -1);
    if (x < 0) x = GetSystemMetrics(SM_CXFULLSCREEN) - m_size - 4;
    int y = ReadProfileInt(kSettings, "Y", -1);
    if (y < 0) y = 4;
    // Far beyond every screen either way; keeps the rectangle in range.
    x = std::min(x, INT_MAX - m_size);
    y = std::min(y, INT_MAX - m_size);
    const RECT place{x, y, x + m_size, y + m_size};
    long shown = 0;
    EnumDisplayMonitors(nullptr, &place, addArea, reinterpret_cast<LPARAM>(&shown));
    MONITORINFO monitor{sizeof monitor, {}, {}, 0};
    if (shown * 4 >= static_cast<long>(m_size) * m_size ||
        !GetMonitorInfoA(MonitorFromRect(&place, MONITOR_DEFAULTTONEAREST), &monitor))
        return POINT{x, y};
    const RECT& work = monitor.rcWork;
    return POINT{std::max(work.left, std::min(x, work.right - m_size)),
                 std::max(work.top, std::min(y, work.bottom - m_size))};
}

BOOL ClockDialog::OnInitDialog() {
    CDialog::OnInitDialog();

    m_soundOn.store(ReadProfileInt(kSettings, "Sound", 1), std::memory_order_relaxed);
    const POINT position = InitialPosition();
    const CString savedPerson = ReadProfileString(kSettings, "Person", "");

    SetWindowRgn(m_hRgn, TRUE);
    SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
    SetWindowLongA(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(WS_EX_TOOLWINDOW));
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, position.x, position.y, m_size, m_size, 0);
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    CString title;
    title.LoadString(IDS_APP_NAME);
    SetWindowText(title);

    if (StartScene(savedPerson)) DragAcceptFiles(m_hWnd, TRUE);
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
