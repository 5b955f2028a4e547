// The shell-link object, which writes the entry that starts a program at
// log-on, and the COM and file calls around it.
//
// Contract:
// - CoCreateInstance(CLSID_ShellLink, null, CLSCTX_INPROC_SERVER,
//   IID_IShellLinkA) makes a link object; it answers IID_IPersistFile too.
// - IPersistFile::Save writes a desktop entry (Desktop Entry Specification) at
//   the given path, atomically: Type=Application, Name=Velomire, Exec with the
//   link's path as one quoted argument (quotes, backslashes, "$", backquotes
//   and "%" escaped), TryExec with the same path as a plain string (so that
//   the session skips the entry once the program is gone), Path with its
//   working directory, Icon=velomire. A path
//   or directory the format cannot carry (a line break or another control
//   character, invalid UTF-8, longer than the system's path limit) writes
//   nothing and fails. The folder is created when missing.
// - Strings of this platform's ANSI code page are UTF-8; MultiByteToWideChar
//   converts them to UTF-16 exactly, and fails when the buffer is too small or
//   the bytes are not UTF-8 (no replacement character stands in for them).
// - DeleteFileA removes a file; GetCurrentDirectoryA copies the current
//   directory (and returns its length, or the size needed when the buffer is
//   too small); SHChangeNotify has nothing to announce on this platform.
#pragma once

#include "platform/com.h"
#include "platform/win_types.h"

using WCHAR = char16_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPCOLESTR = LPCWSTR;
using REFCLSID = const GUID&;

constexpr UINT CP_ACP = 0;
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR wide, int wideLength);

HRESULT CoInitialize(void* reserved);
void CoUninitialize();
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID iid, void** object);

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

BOOL DeleteFileA(LPCSTR path);
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);

constexpr long SHCNE_CREATE = 0x00000002;
constexpr long SHCNE_DELETE = 0x00000004;
constexpr UINT SHCNF_PATHA = 0x0001;
void SHChangeNotify(long eventId, UINT flags, const void* item1, const void* item2);
