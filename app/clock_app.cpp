/*
 * Runs the clock as a modal dialog; InitInstance then returns FALSE, so the framework ends the
 * program instead of entering its message loop.
 */
#include "app/clock_app.h"

#include "clock/clock_dialog.h"
#include "platform/shell.h"

ClockApp::ClockApp() : CWinApp(nullptr) {}

BOOL ClockApp::InitInstance() {
    SetRegistryKey(VELOMIRE_ORGANISATION);
    ClockDialog dialog(nullptr);
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}

void ClockApp::WinHelp(DWORD_PTR, UINT) {
    ShellExecuteA(nullptr, nullptr, "Readme.html", nullptr, nullptr, SW_SHOWNORMAL);
}
