// Window manager: top-level windows, their region, styles, place, icon and text,
// and the window messages the clock handles.
//
// Contract:
// - SetWindowRgn hands a region (a GDI object, platform/gdi.h) to the window,
//   which owns it from then on: outside it nothing is drawn and the mouse
//   reaches the windows below.
// - GWL_STYLE / GWL_EXSTYLE: WS_POPUP gives a frameless window; WS_EX_TOOLWINDOW
//   gives a frameless window without a task-bar button, on every workspace
//   with the windows it owns. SetWindowPos with HWND_TOPMOST keeps
//   it above ordinary windows.
// - GetWindowRect and GetWindowPlacement may be called from any thread and never
//   wait for the user-interface thread; everything else belongs to the
//   user-interface thread.
// - GetSystemMetrics(SM_CXFULLSCREEN / SM_CYFULLSCREEN) is the size of the primary
//   screen's available work area.
// - Monitors are the desktop's connected screens, in screen coordinates; the
//   work area is a monitor without its panels. MonitorFromRect takes the monitor
//   that holds most of the rectangle; EnumDisplayMonitors without a device
//   context calls the procedure for each monitor the clip rectangle meets, with
//   their intersection.
// - Messages: a window answering WM_NCHITTEST with HTCAPTION gets WM_NCLBUTTONDOWN
//   (and is moved by the window manager while the left button is held),
//   WM_NCRBUTTONDOWN and WM_NCLBUTTONDBLCLK, each with the screen point in lParam.
//   A window manager close request arrives as WM_CLOSE. WM_SYSCOMMAND with
//   SC_MOVE (lParam the cursor's screen point) starts the interactive move:
//   the window manager's keyboard move where it offers one, else the window
//   follows the pointer, each arrow key moves it 8 pixels, Enter or a click
//   ends, Esc puts it back. SC_CLOSE becomes WM_CLOSE. When the mouse leaves the
//   window, WM_NCMOUSELEAVE goes through the input hook.
// - Dropped files (shell calls on Windows, the window manager's here, as it
//   takes the drop): after DragAcceptFiles(window, TRUE), files dragged from a
//   file manager (local files only) and dropped on the window arrive as a
//   posted WM_DROPFILES whose wParam is an HDROP, unless the window is disabled
//   then. DragQueryFileA with index 0xFFFFFFFF gives the count; with an index
//   it copies that path (cut to the buffer, NUL included) and gives its
//   length, or with no buffer the length alone. DragQueryPoint gives the drop
//   point in client coordinates. DragFinish frees the HDROP.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/win_types.h"

// Window messages.
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_ENDSESSION = 0x0016;
constexpr UINT WM_QUERYDRAGICON = 0x0037;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_NCMOUSELEAVE = 0x02A2;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_DROPFILES = 0x0233;
constexpr UINT WM_USER = 0x0400;

// Hit-test codes.
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;

// System commands.
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_CLOSE = 0xF060;

// Virtual keys.
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_F4 = 0x73;

// Dialog results and command identifiers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Styles.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;

// SetWindowPos.
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2));
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;

// Icons.
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;

// System metrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;

struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// The procedure that receives a window's messages, and the hook that sees input
// messages first (the dialog loop's PreTranslateMessage); the hook returns TRUE
// when it has handled the message.
using WindowProcedure = LRESULT (*)(void* owner, UINT message, WPARAM wParam, LPARAM lParam);
using PreTranslateHook = BOOL (*)(void* owner, MSG* message);

// Creates a hidden top-level window whose messages go to procedure(owner, ...).
// With an owner window it is that window's own (a dialog of the clock): it
// has no task-bar entry, stays above its owner and is on every workspace the
// owner is on. The owner window must outlive it.
HWND CreatePlatformWindow(WindowProcedure procedure, PreTranslateHook preTranslate, void* owner,
                          HWND ownerWindow = nullptr);
BOOL DestroyWindow(HWND window);
BOOL ShowWindow(HWND window, int command);
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
BOOL IsWindowVisible(HWND window);
// A disabled window ignores the mouse and the keyboard; returns whether it was
// disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindow(HWND window);

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message; the event loop delivers it to the window later, unless the
// window is gone by then. FALSE for a window that does not exist.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The platform's own handling of a message the program did not handle.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

int SetWindowRgn(HWND window, HRGN region, BOOL redraw);

void DragAcceptFiles(HWND window, BOOL accept);
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size);
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);

LONG SetWindowLongA(HWND window, int index, LONG value);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetSystemMetrics(int index);
struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};
constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;
using MONITORENUMPROC = BOOL (*)(HMONITOR monitor, HDC dc, RECT* part, LPARAM data);
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info);
BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC procedure, LPARAM data);

// The shown top-level window whose rectangle, and region if it has one, holds
// the screen point; null when there is none.
HWND WindowFromPoint(POINT point);
// The pointer's place in screen coordinates.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
// The system's cursors: the arrow, and the arrow with an hourglass of a
// program that works in the background and still answers.
inline const LPCSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline const LPCSTR IDC_APPSTARTING = MAKEINTRESOURCE(32650);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
// The cursor shown over the program's windows until the next SetCursor (no
// window here resets it when the pointer moves); null or the arrow gives
// each window its own again. Returns the cursor it replaces.
HCURSOR SetCursor(HCURSOR cursor);

// Dialog controls: static pictures (SS_BITMAP, the bitmap resource named by
// the text, at its own size) and static texts (SS_LEFT or SS_RIGHT, lines
// broken between words, in the font WM_SETFONT gave, on the dialog's
// background colour). Only the "STATIC" class is offered; a control takes no
// input, so the mouse reaches its dialog.
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_BITMAP = 0x000E;
constexpr DWORD SS_TYPEMASK = 0x001F;
constexpr DWORD SS_REALSIZEIMAGE = 0x0800;
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR text, DWORD style, int x, int y, int width, int height,
                     HWND parent, HMENU id, HINSTANCE instance, LPVOID parameter);
HWND GetDlgItem(HWND dialog, int id);

// Icons from the program's resources (icon 128 and the like).
HICON LoadIconA(HINSTANCE instance, LPCSTR name);

// ---- The program's run: the display, the message loops and the session ----
// - RunWithDisplay opens the display and runs body while it is open, returning
//   its result: X11 first (the user's choice of Qt platform stands), native
//   Wayland second. With no display it can use (none reachable, or a screen of
//   fewer than 15 bits of colour) it says so in one line on standard error and
//   returns 1 without running body.
// - RunMessageLoop delivers messages until the last window is gone; a modal
//   loop nests in it until Quit.
// - The session's end (SIGTERM, SIGINT, SIGHUP, or the session manager's
//   order) closes message boxes and popups, then calls the program's handler;
//   the session manager's request to save (at a log-out and at a checkpoint)
//   calls its own. Once a window was shown, a broken display connection calls
//   the rescue on the user-interface thread, and the process then ends with
//   status 1.
int RunWithDisplay(int& argc, char** argv, const std::function<int()>& body);
// Whether the display is open (false in programs that never open it).
bool DisplayOpen();
int RunMessageLoop();
class ModalMessageLoop {
public:
    ModalMessageLoop();
    ~ModalMessageLoop();
    void Run();
    void Quit();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
// Calls the function from the message loop; any thread.
void PostToMessageLoop(std::function<void()> callback);
void WhenSessionEnds(std::function<void()> onEnd);
void WhenSessionSaves(std::function<void()> onSave);
void WhenDisplayLost(std::function<void()> rescue);

// ---- Message boxes ----
// A modal box with the caption and an OK button (IDOK), or with MB_YESNO Yes
// and No buttons (IDYES or IDNO; Esc and a close are No); Ctrl+C copies its
// caption and text. An owner (a top-level window; null: none) keeps the box
// above it, even a topmost one, and the box opens over it.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// ---- Tool tips (the common controls' tool tip window) ----
// - The tool tip learns of the mouse only through relayed messages: a mouse
//   move over the tool's window shows the text at the pointer after a short
//   rest; a button press or the mouse leaving the window hides it. It stays
//   while the mouse rests. It never shows, or stays longer than a tenth of a
//   second, while the pointer is not over the tool's window
//   (WindowFromPoint), even when the window system did not tell of the
//   leaving.
// - SetText may be called from any thread and never waits for the
//   user-interface thread; a tip on screen shows the new text at once.
// - The tip window carries its text as its title too, for accessibility tools.
class ToolTipWindow {
public:
    ToolTipWindow();
    ~ToolTipWindow();
    ToolTipWindow(const ToolTipWindow&) = delete;
    ToolTipWindow& operator=(const ToolTipWindow&) = delete;

    // Inactive, the tip never shows.
    void Activate(bool active);
    // The one tool: a whole window.
    void SetTool(HWND tool);
    void SetText(const std::string& text);
    void Relay(const MSG& message);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
