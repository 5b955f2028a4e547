#include "platform/kernel.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/kernel/file_watch.h"
#include "platform/kernel/zone.h"

// Must come before the first Enter, which uses the pointer unchecked, and be paired with
// DeleteCriticalSection, which frees the mutex.
void InitializeCriticalSection(CRITICAL_SECTION* cs) { cs->impl = new std::recursive_mutex; }

void DeleteCriticalSection(CRITICAL_SECTION* cs) {
    delete static_cast<std::recursive_mutex*>(cs->impl);
    cs->impl = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* cs) { static_cast<std::recursive_mutex*>(cs->impl)->lock(); }

void LeaveCriticalSection(CRITICAL_SECTION* cs) { static_cast<std::recursive_mutex*>(cs->impl)->unlock(); }

namespace {

// A waitable object: manual-reset semantics, which is also how a finished thread behaves.
class Waitable {
public:
    virtual ~Waitable() = default;

    void set() {
        std::lock_guard lock(m_mutex);
        m_signalled = true;
        // All waiters are woken, because the signal stays on until reset and releases each of
        // them.
        m_changed.notify_all();
    }
    void reset() {
        std::lock_guard lock(m_mutex);
        m_signalled = false;
    }
    bool wait(DWORD milliseconds) {
        std::unique_lock lock(m_mutex);
        // A zero time-out only looks: a timed wait would still sleep in the kernel.
        if (milliseconds == 0) return m_signalled;
        // INFINITE needs its own branch, since the timed wait would take it as a plain number of
        // milliseconds and eventually end.
        if (milliseconds == INFINITE) {
            m_changed.wait(lock, [this] { return m_signalled; });
            return true;
        }
        // The condition is tested again after each wake-up, so a spurious one does not end the
        // wait. The result is false only when the time ran out unsignalled.
        return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_signalled; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_signalled = false;
};

class Event : public Waitable {};

class Thread : public Waitable {
public:
    std::atomic<DWORD> exitCode{259};  // STILL_ACTIVE
    // The kernel's thread id, which SetThreadPriority needs; 0 until the thread has begun to run.
    std::atomic<pid_t> tid{0};
};

// What a HANDLE points to: shared so a running thread outlives its closed handle.
struct HandleBox {
    std::shared_ptr<Waitable> object;
};

Waitable* fromHandle(HANDLE handle) { return handle ? static_cast<HandleBox*>(handle)->object.get() : nullptr; }

template <class T>
T* handleAs(HANDLE handle) {
    // Gives null for a null handle and for an object of another kind, so SetEvent on a thread
    // handle fails. The handle must still be open, as its box is read.
    return dynamic_cast<T*>(fromHandle(handle));
}

}  // namespace

HANDLE CreateEventA(void*, BOOL bManualReset, BOOL bInitialState, LPCSTR) {
    if (!bManualReset) return nullptr;
    auto event = std::make_shared<Event>();
    if (bInitialState) event->set();
    return new HandleBox{event};
}

BOOL SetEvent(HANDLE event) {
    Event* e = handleAs<Event>(event);
    if (!e) return FALSE;
    e->set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    Event* e = handleAs<Event>(event);
    if (!e) return FALSE;
    e->reset();
    return TRUE;
}

HANDLE CreateThread(void*, std::size_t, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD creationFlags,
                    DWORD* threadId) {
    if (!start || creationFlags != 0) return nullptr;
    auto thread = std::make_shared<Thread>();
    std::mutex startedMutex;
    std::condition_variable started;
    try {
        std::thread([thread, start, parameter, &startedMutex, &started] {
            {
                // The creator's locals are used here by reference. Setting the id and notifying
                // under the lock keeps the creator from returning and destroying them before
                // notify_all is done.
                std::lock_guard lock(startedMutex);
                thread->tid = static_cast<pid_t>(::syscall(SYS_gettid));
                started.notify_all();
            }
            // The code has to be stored before set(), or a woken waiter could still read 259.
            thread->exitCode = start(parameter);
            thread->set();
        }).detach();
    } catch (const std::system_error&) {
        return nullptr;
    }
    std::unique_lock lock(startedMutex);
    // Waiting for the id makes it available to threadId and to SetThreadPriority as soon as the
    // handle exists.
    started.wait(lock, [&] { return thread->tid != 0; });
    if (threadId) *threadId = static_cast<DWORD>(thread->tid);
    return new HandleBox{thread};
}

BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode) {
    Thread* thread = handleAs<Thread>(handle);
    if (!thread || !exitCode) return FALSE;
    *exitCode = thread->exitCode;
    return TRUE;
}

BOOL SetThreadPriority(HANDLE handle, int priority) {
    Thread* thread = handleAs<Thread>(handle);
    if (!thread) return FALSE;
    // A lower nice value needs privilege; without it the thread simply stays normal.
    errno = 0;
    // -1 is also a valid nice value, so only errno, cleared beforehand, tells a failure.
    const int processNice = ::getpriority(PRIO_PROCESS, 0);
    // Linux keeps a nice value for each thread, so passing the thread id changes this thread
    // alone. From nice 0, THREAD_PRIORITY_ABOVE_NORMAL asks for -1.
    if (errno == 0) ::setpriority(PRIO_PROCESS, static_cast<id_t>(thread->tid), processNice - priority);
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    // A wait keeps its object alive, should the handle be closed meanwhile.
    const std::shared_ptr<Waitable> object = handle ? static_cast<HandleBox*>(handle)->object : nullptr;
    if (!object) return WAIT_FAILED;
    return object->wait(milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL CloseHandle(HANDLE handle) {
    if (!handle) return FALSE;
    // This neither stops nor joins a thread. The object goes with its last reference, be that the
    // box, the running thread or a wait in progress.
    delete static_cast<HandleBox*>(handle);
    return TRUE;
}

void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    // 1500 milliseconds become 1 second and 500000000 nanoseconds.
    timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal may cut the sleep short; nanosleep then writes back the time left, so the loop
    // sleeps only the rest.
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

namespace {

// The C library reads the system's zone file once; tzset() reads it again when
// it changed. The watch only marks the change, and the thread that reads the
// time calls tzset() before its next read, so that the C library's zone is
// never replaced under a reader by another thread of ours. A TZ of the user's
// own names the zone: then the file does not matter.
std::atomic<bool> g_zoneMayHaveChanged{false};

std::unique_ptr<platform::FileWatch> FollowSystemTimeZone() {
    if (std::getenv("TZ") != nullptr) return nullptr;
    return std::make_unique<platform::FileWatch>("/etc/localtime", platform::ZoneMayHaveChanged);
}

}  // namespace

void platform::ZoneMayHaveChanged() { g_zoneMayHaveChanged.store(true, std::memory_order_release); }

void GetLocalTime(SYSTEMTIME* time) {
    static const std::unique_ptr<platform::FileWatch> s_zoneWatch = FollowSystemTimeZone();
    if (g_zoneMayHaveChanged.load(std::memory_order_relaxed) &&
        g_zoneMayHaveChanged.exchange(false, std::memory_order_acquire))
        ::tzset();
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    time->wYear = static_cast<WORD>(local.tm_year + 1900);
    time->wMonth = static_cast<WORD>(local.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time->wDay = static_cast<WORD>(local.tm_mday);
    time->wHour = static_cast<WORD>(local.tm_hour);
    time->wMinute = static_cast<WORD>(local.tm_min);
    time->wSecond = static_cast<WORD>(local.tm_sec > 59 ? 59 : local.tm_sec);
    time->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
    if (flags != GMEM_FIXED) return nullptr;
    // malloc(0) may return null, which a caller would take for a failure, so at least one byte is
    // requested.
    return std::malloc(bytes ? bytes : 1);
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    std::free(memory);
    return nullptr;
}
