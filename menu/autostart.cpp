// Starting the clock at log-on: a launcher entry in the autostart folder that
// the menu command creates and deletes.
#include "clock/clock_dialog.h"
#include "platform/filefind.h"
#include "platform/kernel.h"
#include "platform/shell_link.h"

namespace {

bool FileExists(const CString& path) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path, &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

}  // namespace

// Without a startup folder there is no entry, never one in the root folder.
CString ClockDialog::StartupLinkPath() const {
    return m_startupDir.IsEmpty() ? CString() : m_startupDir + "/Velomire.desktop";
}

BOOL ClockDialog::StartupLinkExists() const {
    const CString path = StartupLinkPath();
    return !path.IsEmpty() && FileExists(path);
}

void ClockDialog::OnAutostart() {
    const CString link = StartupLinkPath();
    if (link.IsEmpty()) return;
    if (FileExists(link)) {
        DeleteFileA(link);
        SHChangeNotify(SHCNE_DELETE, SHCNF_PATHA, static_cast<LPCSTR>(link), static_cast<LPCSTR>(link));
        return;
    }
    // The program: the help file's path without its extension, plus this
    // platform's executable suffix, which is empty.
    CString target = AfxGetApp()->m_pszHelpFilePath;
    const int dot = target.ReverseFind('.');
    target = dot < 0 ? CString() : target.Left(dot);
    // The characters lie in the working directory, not beside the program: the
    // clock started at log-on must find the ones it shows now.
    char directory[MAX_PATH * 16] = "";
    GetCurrentDirectoryA(sizeof directory, directory);
    CreateShortcut(link, target, directory, target, 0);
    SHChangeNotify(SHCNE_CREATE, SHCNF_PATHA, static_cast<LPCSTR>(link), static_cast<LPCSTR>(link));
}

void ClockDialog::CreateShortcut(LPCSTR linkPath, LPCSTR targetPath, LPCSTR workingDir, LPCSTR iconPath,
                                 int iconIndex) {
    CoInitialize(nullptr);
    IShellLinkA* shellLink = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&shellLink)))) {
        shellLink->SetPath(targetPath);
        shellLink->SetIconLocation(iconPath, iconIndex);
        shellLink->SetWorkingDirectory(workingDir);
        IPersistFile* file = nullptr;
        if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            WCHAR wide[MAX_PATH];
            // A name too long for the buffer is not saved at all.
            if (MultiByteToWideChar(CP_ACP, 0, linkPath, -1, wide, MAX_PATH) > 0) file->Save(wide, TRUE);
            file->Release();
        }
        shellLink->Release();
    }
    CoUninitialize();
}
