/*
 * Ties platform windows to CWnd objects and runs the application around them. The platform calls
 * dispatch with the object given at creation; WindowProc then searches the message maps from the
 * derived class to the base and falls back to DefWindowProc. The application object registers
 * itself in g_app on construction and must exist before AfxWinMain, which prepares it, installs
 * the session handlers and runs InitInstance, the message loop and ExitInstance. Profile writes
 * collect in open registry keys until FlushProfile closes them.
 */
#include "platform/framework.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/registry.h"
#include "platform/resources.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)
IMPLEMENT_DYNAMIC(CStatic, CWnd)

namespace {

constexpr UINT IDS_APP_NAME = 57344;

CWinApp* g_app = nullptr;

// A local static exists from its first use, whatever the order in which global objects are
// constructed. Creating, attaching, detaching and destroying keep it in step with m_hWnd.
std::map<HWND, CWnd*>& windowObjects() {
    static std::map<HWND, CWnd*> objects;
    return objects;
}

std::string executablePath() {
    char buffer[4096];
    // readlink adds no terminating NUL, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string("velomire");
}

std::string fileTitle(const std::string& path) {
    // Without a slash rfind gives npos, and adding 1 wraps to 0, which keeps the whole path.
    std::string name = path.substr(path.rfind('/') + 1);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

// ---- CWnd ----

const MessageMap* CWnd::GetThisMessageMap() {
    static const MessageMap map{nullptr, {}};
    return &map;
}

const MessageMap* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

// The derived part is already gone here, so messages sent during this destruction reach only
// CWnd's own virtual methods. A class that must handle them has to destroy its window earlier.
CWnd::~CWnd() { DestroyPlatformWindow(); }

BOOL CWnd::CreatePlatformWindow(HWND ownerWindow) {
    m_hWnd = ::CreatePlatformWindow(&CWnd::dispatch, &CWnd::preTranslate, this, ownerWindow);
    if (!m_hWnd) return FALSE;
    m_ownsWindow = true;
    windowObjects()[m_hWnd] = this;
    return TRUE;
}

void CWnd::DestroyPlatformWindow() {
    if (!m_hWnd) return;
    windowObjects().erase(m_hWnd);
    // An attached window belongs to someone else and is only forgotten, not destroyed.
    if (m_ownsWindow) ::DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    m_ownsWindow = false;
}

BOOL CWnd::Attach(HWND window) {
    // Refuses a second window, which would leave the first one's map entry behind. m_ownsWindow
    // stays false after attaching.
    if (m_hWnd || !::IsWindow(window)) return FALSE;
    m_hWnd = window;
    windowObjects()[m_hWnd] = this;
    return TRUE;
}

// Gives up the window without destroying it, even one created here; its lifetime is then the
// caller's concern.
HWND CWnd::Detach() {
    HWND window = m_hWnd;
    windowObjects().erase(window);
    m_hWnd = nullptr;
    m_ownsWindow = false;
    return window;
}

void CWnd::DoDataExchange(CDataExchange*) {}

// TRUE moves values from the controls to the members, FALSE the other way. The work is done by the
// derived class's DoDataExchange.
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
    // The exchange runs many times over a dialog's life, but only the first pass attaches. For an
    // id with no control, Attach refuses and the object stays without a window.
    if (!control.m_hWnd) control.Attach(::GetDlgItem(exchange->m_pDlgWnd->m_hWnd, id));
}

LRESULT CWnd::dispatch(void* owner, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* window = static_cast<CWnd*>(owner);
    // A handler may send this window another message before it returns. Restoring the outer one
    // afterwards lets a later Default() still pass on the right message. The object must outlive
    // the handler, since it is written to after WindowProc.
    const MSG outer = window->m_currentMessage;
    window->m_currentMessage = MSG{window->m_hWnd, message, wParam, lParam, 0, {0, 0}};
    const LRESULT result = window->WindowProc(message, wParam, lParam);
    window->m_currentMessage = outer;
    return result;
}

BOOL CWnd::preTranslate(void* owner, MSG* message) { return static_cast<CWnd*>(owner)->PreTranslateMessage(message); }

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

// The first match wins, so a derived class's entry hides one in its base. FALSE means that no
// entry took the message.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // For WM_COMMAND the low word is the command id; the high word holds a notification code and
    // is ignored here.
    const UINT commandId = LOWORD(wParam);
    for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
        for (const MessageMapEntry& entry : map->entries) {
            if (entry.message != message) continue;
            // An entry covers a range of ids, both ends included.
            if (message == WM_COMMAND && (commandId < entry.firstId || commandId > entry.lastId)) continue;
            *result = entry.handler(this, wParam, lParam);
            return TRUE;
        }
    }
    return FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    // Goes through the virtual DefWindowProc, so a derived class's default handling applies, with
    // the parameters as first received.
    return DefWindowProc(m_currentMessage.message, m_currentMessage.wParam, m_currentMessage.lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::OnPaint() { Default(); }

int CWnd::SetWindowRgn(HRGN region, BOOL redraw) { return ::SetWindowRgn(m_hWnd, region, redraw); }

BOOL CWnd::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, insertAfter, x, y, cx, cy, flags);
}

void CWnd::SetWindowText(LPCSTR text) { ::SetWindowTextA(m_hWnd, text); }

void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const { return ::GetWindowPlacement(m_hWnd, placement); }

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }

// ---- CWinApp ----

CWinApp::CWinApp(LPCSTR appName) : m_previousApp(g_app) {
    g_app = this;
    if (appName) {
        m_appName = appName;
        // Points into m_appName's own storage, so it must be set again whenever that string
        // changes.
        m_pszAppName = m_appName;
    }
}

CWinApp::~CWinApp() {
    // Writes made without a message loop may still be waiting in open keys.
    FlushProfile();
    if (g_app == this) g_app = m_previousApp;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

void CWinApp::WinHelp(DWORD_PTR, UINT) {}

// The profile name is taken from the application name as it is now, so that name must already be
// set, as it is by the time InitInstance runs.
void CWinApp::SetRegistryKey(LPCSTR key) {
    m_registryKey = key ? key : "";
    m_pszRegistryKey = m_registryKey;
    m_pszProfileName = m_pszAppName;
}

// The section's key stays open and gathers the writes until FlushProfile.
BOOL CWinApp::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value) {
    // Fails until SetRegistryKey has supplied the key and profile names.
    if (!m_pszRegistryKey || !m_pszProfileName || !section || !entry) return FALSE;
    // A new section gets a null key here, which is opened below; a known one reuses its open key.
    HKEY& key = m_profileKeys[section];
    const std::string path = std::string("Software\\") + m_pszRegistryKey + "\\" + m_pszProfileName + "\\" + section;
    if (!key && RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
                    ERROR_SUCCESS) {
        // Removes the null entry just inserted, which FlushProfile would otherwise try to close.
        m_profileKeys.erase(section);
        return FALSE;
    }
    // A null value is stored as empty text; the entry is not deleted.
    const char* text = value ? value : "";
    const LONG status = RegSetValueExA(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                       static_cast<DWORD>(std::strlen(text) + 1));
    // Defers the flush to the message loop, so several writes in one handler share a key. Each
    // write posts a flush, and those that come after the first find nothing left to close. The
    // application is looked up again because it may have changed by then.
    if (DisplayOpen())
        PostToMessageLoop([] {
            if (CWinApp* app = AfxGetApp()) app->FlushProfile();
        });
    return status == ERROR_SUCCESS;
}

void CWinApp::FlushProfile() {
    for (const auto& [section, key] : m_profileKeys) RegCloseKey(key);
    m_profileKeys.clear();
}

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

LPCSTR AfxGetAppName() { return g_app ? g_app->m_pszAppName : ""; }

HINSTANCE AfxGetInstanceHandle() { return GetModuleHandleA(nullptr); }

BOOL AfxWinInit() {
    CWinApp* app = AfxGetApp();
    if (!app) return FALSE;
    const std::string exe = executablePath();
    // A name given to the constructor wins, then the string resource, then the program's file
    // name.
    if (!app->m_pszAppName) {
        if (!app->m_appName.LoadString(IDS_APP_NAME)) app->m_appName = fileTitle(exe);
        app->m_pszAppName = app->m_appName;
    }
    // A program's file here has no extension to replace: a dot belongs to its
    // name (velomire.bin, velomire-1.2), and the help file's path without its
    // extension is the program again.
    app->m_helpFilePath = exe + ".hlp";
    app->m_pszHelpFilePath = app->m_helpFilePath;
    return TRUE;
}

namespace {

// The running main window: shown, and not yet ended.
CWnd* runningMainWindow() {
    // A hidden main window counts as not running, so the session handlers send it nothing.
    CWnd* window = AfxGetMainWnd();
    return window && ::IsWindowVisible(window->m_hWnd) ? window : nullptr;
}

}  // namespace

int AfxWinMain(int argc, char** argv) {
    return RunWithDisplay(argc, argv, [] {
        if (!AfxWinInit()) return 1;
        // The end of a session is a close of every window, as a window manager's
        // close request: owned dialogs (the About box) first, then the clock.
        WhenSessionEnds([] {
            // Each dialog's loop is nested inside the main one, which cannot finish until they
            // return.
            CDialog::CloseRunningDialogs();
            if (CWnd* window = runningMainWindow()) window->SendMessage(WM_CLOSE);
        });
        // The window keeps what it can when the process may end at any moment
        // after; what it wrote must reach the disk now.
        const auto keepForTheSessionEnd = [] {
            // The TRUE says that the session is really ending.
            if (CWnd* window = runningMainWindow()) window->SendMessage(WM_ENDSESSION, TRUE);
            if (CWinApp* app = AfxGetApp()) app->FlushProfile();
        };
        WhenSessionSaves(keepForTheSessionEnd);
        // Without a display nothing can close in order.
        WhenDisplayLost(keepForTheSessionEnd);
        CWinApp* app = AfxGetApp();
        // When InitInstance returns FALSE the loop is skipped, but ExitInstance still runs and
        // supplies the exit code.
        if (app->InitInstance()) RunMessageLoop();
        return app->ExitInstance();
    });
}
