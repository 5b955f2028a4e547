// Application framework: the application object, windows with message maps,
// modal dialogs and message boxes.
//
// Contract:
// - Exactly one CWinApp exists, as a global object; AfxWinMain (called from main)
//   sets its application name (string 57344, else the executable's file name
//   without extension), runs InitInstance and, when that returns FALSE,
//   ExitInstance, whose result is the process's exit code.
// - The end of the session: SIGTERM, SIGINT, SIGHUP and the session manager's
//   order to end close message boxes and popups and send WM_CLOSE to the
//   shown main window. When the session manager asks the program to save (at
//   a log-out and at a checkpoint), the shown main window gets WM_ENDSESSION
//   (wParam TRUE), the profile is flushed and the program runs on. When the
//   display connection breaks, the shown main window gets WM_ENDSESSION
//   (wParam TRUE) and the process then ends with status 1.
// - WriteProfileString stores text under
//   HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section>, creating
//   missing keys. The first write takes the settings lock, which the process
//   keeps until it exits, so the writes of two clocks closing at once never
//   interleave. Writes are gathered and reach the disk together, in one
//   replacement of the settings file, when the event loop's turn ends, when a
//   modal dialog ends (so a close path's values all land or none) or at
//   FlushProfile. ReadProfileString and ReadProfileInt read the values back
//   from the settings file.
// - A window's messages go through its message map (the class's entries first,
//   then its base classes'); unhandled messages get the platform's default
//   handling. WM_COMMAND is dispatched by command identifier (and ranges).
// - CDialog::DoModal creates the window, sends WM_INITDIALOG (OnInitDialog), shows
//   the window unless EndDialog was called meanwhile, and runs a nested event
//   loop until EndDialog; it returns the EndDialog result. Input messages first go
//   through PreTranslateMessage; a dialog turns Esc into IDCANCEL and Enter into
//   IDOK, and a close request (WM_CLOSE) into IDCANCEL. The dialog is owned by
//   its parent, else by the program's main window, which takes no input while
//   it is open.
// - The end of the session (AfxWinMain) closes every running dialog, the
//   innermost first, then the main window: the program ends even with a dialog
//   open.
// - AfxMessageBox shows a modal box with the application name as caption,
//   owned by the program's main window while that window shows.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework_core.h"
#include "platform/menu.h"
#include "platform/message_map.h"
#include "platform/window.h"

class CDataExchange;

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
};

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)

public:
    CWnd() = default;
    ~CWnd() override;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }

    virtual BOOL PreTranslateMessage(MSG* message);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual const MessageMap* GetMessageMap() const;
    static const MessageMap* GetThisMessageMap();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // The platform's default handling of the message being dispatched.
    LRESULT Default();

    int SetWindowRgn(HRGN region, BOOL redraw);
    BOOL SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
    void SetWindowText(LPCSTR text);
    void GetWindowRect(LPRECT rect) const;
    BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const;
    BOOL ShowWindow(int command);

    // Turns a platform handle back into the framework object that owns it.
    // Binds an existing window (a dialog's control) without owning it.
    BOOL Attach(HWND window);
    HWND Detach();

    // Moves data between the dialog's controls and its members.
    virtual void DoDataExchange(CDataExchange* exchange);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

protected:
    // Creates the platform window bound to this object (owned by ownerWindow
    // when given), and destroys it.
    BOOL CreatePlatformWindow(HWND ownerWindow = nullptr);
    void DestroyPlatformWindow();
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Standard handlers base classes offer to their maps.
    void OnPaint();

private:
    bool m_ownsWindow = false;
    MSG m_currentMessage{};
    static LRESULT dispatch(void* owner, UINT message, WPARAM wParam, LPARAM lParam);
    static BOOL preTranslate(void* owner, MSG* message);
};

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)

public:
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    virtual void WinHelp(DWORD_PTR data, UINT command);

    BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);
    // Writes the gathered profile values.
    void FlushProfile();

    LPCSTR m_pszAppName = nullptr;
    LPCSTR m_pszRegistryKey = nullptr;
    LPCSTR m_pszProfileName = nullptr;
    LPCSTR m_pszHelpFilePath = nullptr;
    CWnd* m_pMainWnd = nullptr;

protected:
    void SetRegistryKey(LPCSTR key);

private:
    friend BOOL AfxWinInit();
    CWinApp* m_previousApp;
    CString m_appName;
    CString m_registryKey;
    CString m_helpFilePath;
    std::map<std::string, HKEY> m_profileKeys;  // section, key gathering its writes
};

// The profile's readers, over the application's key: they only read the current
// user's settings and never create or write anything.
// The stored text of a REG_SZ value, or defaultValue.
CString ReadProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue);
// The stored number, or defaultValue when missing, not a whole number, out of
// range, or -1 (which stands for a missing value).
int ReadProfileInt(LPCSTR section, LPCSTR entry, int defaultValue);

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
LPCSTR AfxGetAppName();
HINSTANCE AfxGetInstanceHandle();
// Names the application object (string 57344, else the executable's file name
// without extension) unless it was given a name, and sets its help file path.
BOOL AfxWinInit();
// Runs the program: AfxWinInit, then the application object's InitInstance and
// ExitInstance.
int AfxWinMain(int argc, char** argv);

// A dialog template of the program's resources: styles, size and controls in
// dialog units (for the template's font, 8-point "MS Sans Serif", a unit is
// 1.5 x 1.625 pixels). DS_CENTER centres the dialog in the primary screen's
// work area by the template's size when it is created. Control texts are
// taken in the user's interface language, text by text (platform/resources.h).
constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_SETFOREGROUND = 0x0200;
constexpr DWORD DS_CENTER = 0x0800;

struct DialogControl {
    int id;
    LPCSTR className;
    DWORD style;
    short x;
    short y;
    short cx;
    short cy;
    LPCSTR text;  // or a bitmap's MAKEINTRESOURCE for SS_BITMAP
};

struct DialogTemplate {
    UINT id;
    DWORD style;
    DWORD exStyle;
    short cx;
    short cy;
    const DialogControl* controls = nullptr;
    std::size_t controlCount = 0;
};
extern const DialogTemplate g_dialogTemplates[];
extern const std::size_t g_dialogTemplateCount;

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);

    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    void EndDialog(int result);
    // Sends WM_CLOSE to every dialog whose modal loop runs, the innermost first.
    static void CloseRunningDialogs();

    const MessageMap* GetMessageMap() const override;
    static const MessageMap* GetThisMessageMap();
    BOOL PreTranslateMessage(MSG* message) override;

protected:
    virtual void OnOK();
    virtual void OnCancel();
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Sizes (and, with DS_CENTER, centres) the window by the template.
    void place(const DialogTemplate& dialogTemplate);

    UINT m_nIDHelp;
    CWnd* m_pParentWnd;

private:
    bool m_ended = false;
    int m_result = 0;
    ModalMessageLoop* m_loop = nullptr;
};

// Data exchange between a dialog and its controls.
class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

// Binds the dialog's control `id` to the object (once).
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
};

// A GDI object owned by a framework object, deleted with it.
class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)

public:
    CGdiObject() = default;
    ~CGdiObject() override;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;
    BOOL DeleteObject();
};

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)

public:
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                    DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outputPrecision, DWORD clipPrecision,
                    DWORD quality, DWORD pitchAndFamily, LPCSTR face);
    operator HFONT() const;
};

// Tool tips, shown with the desktop's own tool tip window (ToolTipWindow):
// the mouse reaches it through RelayEvent (TTM_RELAYEVENT with the MSG as
// lParam); UpdateTipText may be called from any thread and never waits for the
// user-interface thread.
constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
constexpr UINT TTF_IDISHWND = 0x0001;

class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)

public:
    CToolTipCtrl();
    ~CToolTipCtrl() override;

    BOOL Create(CWnd* parent, DWORD style = 0);
    void Activate(BOOL activate);
    // One tool standing for a whole window (TTF_IDISHWND); rect is ignored.
    BOOL AddTool(CWnd* window, LPCSTR text = "", const RECT* rect = nullptr, UINT_PTR toolId = 0);
    void UpdateTipText(LPCSTR text, CWnd* window, UINT_PTR toolId = 0);
    void RelayEvent(MSG* message);

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::unique_ptr<ToolTipWindow> m_tip;
};

// A menu handle and the calls on it. An object made with LoadMenu or Attach owns
// its menu until DestroyMenu or Detach; the submenus it hands out with
// GetSubMenu belong to it and never own their handles.
class CMenu : public CObject {
    DECLARE_DYNAMIC(CMenu)

public:
    CMenu() = default;
    ~CMenu() override;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;

    BOOL LoadMenu(UINT id);
    BOOL Attach(HMENU menu);
    HMENU Detach();
    BOOL DestroyMenu();
    CMenu* GetSubMenu(int position);
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    BOOL ModifyMenu(UINT item, UINT flags, UINT_PTR newId, LPCSTR text);
    BOOL ModifyMenu(UINT item, UINT flags, UINT_PTR newId, HBITMAP bitmap);
    BOOL RemoveMenu(UINT item, UINT flags);
    BOOL AppendMenu(UINT flags, UINT_PTR id, LPCSTR text);
    BOOL SetDefaultItem(UINT item, BOOL byPosition = FALSE);
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* exclude = nullptr);

private:
    bool m_owned = false;
    std::vector<std::unique_ptr<CMenu>> m_subMenus;
};

// Message box types and results.
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
