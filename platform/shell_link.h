// The shell-link object, which writes the entry that starts a program at
// log-on.
//
// Contract:
// - CoCreateInstance(CLSID_ShellLink, null, CLSCTX_INPROC_SERVER,
//   IID_IShellLinkA) (platform/com.h) makes a link object; it answers
//   IID_IPersistFile too.
// - IPersistFile::Save writes a desktop entry (Desktop Entry Specification) at
//   the given path, atomically: Type=Application, Name=Velomire, Exec with the
//   link's path as one quoted argument (quotes, backslashes, "$", backquotes
//   and "%" escaped), TryExec with the same path as a plain string (so that
//   the session skips the entry once the program is gone), Path with its
//   working directory, Icon=velomire. A path
//   or directory the format cannot carry (a line break or another control
//   character, invalid UTF-8, longer than the system's path limit) writes
//   nothing and fails. The folder is created when missing.
//   The file name is UTF-16 (MultiByteToWideChar, platform/kernel.h).
// - SHChangeNotify has nothing to announce on this platform.
#pragma once

#include "platform/com.h"
#include "platform/win_types.h"

extern const GUID CLSID_ShellLink;
extern const IID IID_IShellLinkA;
extern const IID IID_IPersistFile;

struct IShellLinkA : IUnknown {
    virtual HRESULT SetPath(LPCSTR path) = 0;
    virtual HRESULT SetWorkingDirectory(LPCSTR directory) = 0;
    virtual HRESULT SetIconLocation(LPCSTR iconPath, int index) = 0;
};

struct IPersistFile : IUnknown {
    virtual HRESULT Save(LPCOLESTR fileName, BOOL remember) = 0;
};

constexpr long SHCNE_CREATE = 0x00000002;
constexpr long SHCNE_DELETE = 0x00000004;
constexpr UINT SHCNF_PATHA = 0x0001;
void SHChangeNotify(long eventId, UINT flags, const void* item1, const void* item2);
