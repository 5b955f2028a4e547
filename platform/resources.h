// Module resources: the program's embedded string table and resource files.
//
// Contract:
// - Resources belong to the running program (module handle null or
//   GetModuleHandleA(nullptr)); other modules have none.
// - Strings come from the table in res/ (UTF-8). LoadStringA copies at most
//   max - 1 bytes plus a NUL and returns the bytes copied, 0 when missing.
// - Typed resources (RT_BITMAP, RT_ICON, or a type name such as "WAVE") are files
//   compiled into the program, found by integer identifier. The memory that
//   LockResource returns stays valid and unchanged for the life of the process.
// - Tests may hide or replace any resource (platform/testing.h).
#pragma once

#include "platform/win_types.h"

HMODULE GetModuleHandleA(LPCSTR moduleName);

inline const LPCSTR RT_BITMAP = MAKEINTRESOURCE(2);
inline const LPCSTR RT_ICON = MAKEINTRESOURCE(3);

int LoadStringA(HMODULE module, UINT id, LPSTR buffer, int max);

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
DWORD SizeofResource(HMODULE module, HRSRC resource);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL loaded);

// The string table, defined by the program's resources: id to UTF-8 text.
struct StringResource {
    UINT id;
    const char* text;
};
extern const StringResource g_stringTable[];
extern const std::size_t g_stringTableSize;
