// Shell: opening documents and addresses with the desktop's default programs.
//
// Contract:
// - ShellExecuteA with no verb (or "open") opens a document (a file that is not
//   a program, relative to the directory or the current one) or an address
//   with a scheme with the desktop's opener, xdg-open, which gets it as one
//   argument, never through a command interpreter, and is started detached.
//   "rundll32.exe" with "shell32.dll,Control_RunDLL timedate.cpl,,0" starts the
//   desktop's date and time settings: the first found on PATH of GNOME's,
//   Budgie's, KDE Plasma's, Cinnamon's, MATE's, LXQt's, COSMIC's and
//   gnome-system-tools' time-admin. Other programs are never run. The result
//   is greater than 32 when something was started, 2 when none is found.
// - Special folders: CSIDL_STARTUP is the XDG autostart folder,
//   $XDG_CONFIG_HOME/autostart (default ~/.config/autostart), whether or not it
//   exists yet; without a home (see xdg.h) there is none and
//   SHGetSpecialFolderLocation fails. CSIDL_LOCAL_APPDATA is the user's data
//   folder, $XDG_DATA_HOME (default ~/.local/share), alike; CSIDL_APPDATA the
//   user's configuration folder, $XDG_CONFIG_HOME (default ~/.config), where
//   the registry's keys are kept. Its item list is
//   freed with the shell's allocator (SHGetMalloc), as on Windows.
// - SHGetSharedDataFolderA has no Windows counterpart: where Windows keeps the
//   data that come with a program in one folder, the desktop lists several,
//   most important first ($XDG_DATA_DIRS, absolute entries only; default
//   /usr/local/share, then /usr/share). It copies the one at index (from 0)
//   and is FALSE past the last or for one of MAX_PATH bytes or more.
#pragma once

#include "platform/win_types.h"

struct IMalloc {
    virtual void Free(void* memory) = 0;
    virtual ULONG Release() = 0;

protected:
    ~IMalloc() = default;
};
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
constexpr int CSIDL_STARTUP = 7;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_APPDATA = 0x001A;

HRESULT SHGetMalloc(IMalloc** allocator);
HRESULT SHGetSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* list);
// Writes the path (at most MAX_PATH bytes with its NUL) of an item list.
BOOL SHGetPathFromIDListA(const ITEMIDLIST* list, LPSTR path);
// Writes at most MAX_PATH bytes with the NUL.
BOOL SHGetSharedDataFolderA(int index, LPSTR path);

HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);
