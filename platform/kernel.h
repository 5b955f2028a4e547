// Kernel services: critical sections, manual-reset events, threads, sleeping,
// local time, global memory, files and the current directory, code pages.
//
// Contract:
// - CRITICAL_SECTION is re-entrant: the owning thread may enter it again and must
//   leave it as often as it entered.
// - Events (CreateEvent) and threads (CreateThread) are HANDLEs; WaitForSingleObject
//   waits on either (a thread is signalled once its procedure has returned) and
//   CloseHandle gives the handle up. A thread keeps running when its handle is
//   closed; its object lives until both are done.
// - Only manual-reset events are supported: CreateEvent with bManualReset FALSE fails.
// - SetThreadPriority raises a thread where the system allows it and otherwise
//   keeps it normal; it reports success either way, as the clock ignores it.
// - GetLocalTime reads the real-time clock in the local time zone (so libfaketime
//   moves it in tests). The zone follows the system's: when /etc/localtime is
//   replaced (renamed over, its link pointed elsewhere, written, removed), the
//   next reads give the new zone's time, within a second. A thread of its own,
//   started by the first call, watches for that; a read costs no stat or file
//   read, but the first after a change, which reads the zone again on the
//   reader's own thread. A TZ set in the environment wins: then the file is
//   not followed.
// - WriteFileWhole writes the bytes to path whole or not at all, as the
//   kernel's write-through replacement does: a temporary file beside it,
//   flushed to the disk, then renamed over path, the folder flushed too. The
//   folder is made first, with its parents, when it is missing. It is false
//   when anything failed; no temporary file is left then.
// - Strings of this platform's ANSI code page are UTF-8; MultiByteToWideChar
//   converts them to UTF-16 exactly, and fails when the buffer is too small or
//   the bytes are not UTF-8 (no replacement character stands in for them).
// - DeleteFileA removes a file; GetCurrentDirectoryA copies the current
//   directory (and returns its length, or the size needed when the buffer is
//   too small).
// - FindFirstFileA(path) finds the one file or directory at path, spelled as the
//   file system spells it (no wildcards; letter case matters, so what it finds
//   can be deleted by the same path). It fills cFileName and dwFileAttributes
//   and returns a handle for FindClose, or INVALID_HANDLE_VALUE.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win_types.h"

struct CRITICAL_SECTION {
    void* impl = nullptr;
};

void InitializeCriticalSection(CRITICAL_SECTION* cs);
void DeleteCriticalSection(CRITICAL_SECTION* cs);
void EnterCriticalSection(CRITICAL_SECTION* cs);
void LeaveCriticalSection(CRITICAL_SECTION* cs);

HANDLE CreateEventA(void* security, BOOL bManualReset, BOOL bInitialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);
// Starts the thread at once (creation flags must be 0). threadId may be null.
HANDLE CreateThread(void* security, std::size_t stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, DWORD* threadId);
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
BOOL SetThreadPriority(HANDLE thread, int priority);

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL CloseHandle(HANDLE handle);

void Sleep(DWORD milliseconds);
void GetLocalTime(SYSTEMTIME* time);

constexpr UINT GMEM_FIXED = 0;
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
HGLOBAL GlobalFree(HGLOBAL memory);

// Scoped lock over a critical section, for platform and clock code alike.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CRITICAL_SECTION* cs) : m_cs(cs) { EnterCriticalSection(m_cs); }
    ~CriticalSectionLock() { LeaveCriticalSection(m_cs); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CRITICAL_SECTION* m_cs;
};

bool WriteFileWhole(const std::string& path, const std::string& bytes);

constexpr UINT CP_ACP = 0;
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR wide, int wideLength);

BOOL DeleteFileA(LPCSTR path);
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);

constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    char cFileName[MAX_PATH];
};

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~std::uintptr_t{0});

HANDLE FindFirstFileA(LPCSTR path, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE search);
