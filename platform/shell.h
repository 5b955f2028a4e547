// Shell: opening documents and addresses with the desktop's default programs.
//
// Contract:
// - ShellExecuteA with no verb (or "open") opens file, a path relative to the
//   current directory or an address with a scheme, with the desktop's opener;
//   the name is passed as one argument, never through a command interpreter.
//   The result is greater than 32 when the opener was started.
// - Special folders: CSIDL_STARTUP is the XDG autostart folder,
//   $XDG_CONFIG_HOME/autostart (default ~/.config/autostart), whether or not it
//   exists yet. Its item list comes from SHGetSpecialFolderLocation and is freed
//   with the shell's allocator (SHGetMalloc), as on Windows.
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

HRESULT SHGetMalloc(IMalloc** allocator);
HRESULT SHGetSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* list);
// Writes the path (at most MAX_PATH bytes with its NUL) of an item list.
BOOL SHGetPathFromIDListA(const ITEMIDLIST* list, LPSTR path);

HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);
