// Registry: the current user's keys Software\<company>\<program>\<section> live in
// the settings file $XDG_CONFIG_HOME/<company>/<program>.conf (default
// ~/.config), an INI file with one [section] group and one Key=value line per
// value.
//
// Contract:
// - Key paths are relative to HKEY_CURRENT_USER and separated by "\". Only
//   Software\<company>\<program>[\<section>] keys exist; empty components never do.
// - RegOpenKeyA opens an existing key and never creates anything: the program key
//   exists when its file does, a section key when its group is in the file.
// - RegQueryValueExA reads the file at every call. With data null it reports type
//   and size; with a buffer too small it fails with ERROR_MORE_DATA and the size.
// - Value encoding: a plain line "Key=text" is REG_SZ (text up to the line's end,
//   spaces kept; the size counts the terminating NUL). "Key=dword:0000000a" is
//   REG_DWORD, "Key=hex:01,02" REG_BINARY and "Key=hex(N):.." a value of type N.
//   Text that would read as one of these, or holds a line break, is written
//   quoted ("..." with \\ \" \n \r escapes) and read back as REG_SZ.
// - RegCreateKeyExA creates what is missing. RegSetValueExA keeps the value with
//   the key handle (its queries see it); RegFlushKey and RegCloseKey write all of
//   a handle's values in one replacement of the file: a complete new file is
//   written beside it, flushed and renamed over it, so a crash never leaves a
//   half-written file nor a mix of old and new values. A key that writes holds
//   an exclusive lock on its file ("<file>.lock") from RegCreateKeyExA or its
//   first RegSetValueExA until RegCloseKey, so the writes of two processes never
//   interleave: the file holds one complete set of values. The lock is waited
//   for at most a second; after that the key is not created or the value not
//   kept (ERROR_ACCESS_DENIED) and one line on stderr says so. Taking the lock
//   removes temporary files a writer killed midway left ("<file>.XXXXXX").
// - The settings file is outside input: only a regular file, or a link to one,
//   of at most 1 MiB is read, opened without blocking. Anything else there (a
//   FIFO, a device, a folder, a socket, a larger or unreadable file) reads as
//   no key, is reported once on stderr, and is never written: creating a key in
//   it and flushing fail with ERROR_ACCESS_DENIED.
// - A rewrite keeps every line it does not change (comments, blank lines, other
//   groups, lines it cannot read), writes through a settings file that is a
//   symbolic link to where it leads, and keeps the file's mode (0600 when new).
// - A name given twice in a group has its last value; writing it leaves one line.
// - Without a settings folder (no home, see xdg.h) keys cannot be opened nor
//   created.
// - Lines that are not a group, a value or a comment (";" or "#") are ignored.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));

using REGSAM = DWORD;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;

LONG RegOpenKeyA(HKEY parent, LPCSTR subKey, HKEY* result);
LONG RegCreateKeyExA(HKEY parent, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                     void* security, HKEY* result, DWORD* disposition);
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize);
LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LONG RegFlushKey(HKEY key);
LONG RegCloseKey(HKEY key);
