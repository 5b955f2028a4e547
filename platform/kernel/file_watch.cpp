/*
 * Runs a callback on a thread of its own after a named file changes. inotify watches the folder,
 * since a watch on the file itself would stay with the old file after a rename. Events bearing the
 * name set a deadline, and the callback runs when poll times out. The destructor writes to an
 * eventfd in the same poll to end the thread.
 */
#include "platform/kernel/file_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kQuiet = std::chrono::milliseconds(100);
constexpr int kPollPeriodMs = 1000;  // where the folder cannot be watched
constexpr std::uint32_t kChanges = IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;

enum class Events { Others, OfTheFile, Unreadable };

int MillisecondsUntil(Clock::time_point due) {
    // Rounded up so that poll does not time out before the deadline: 99.2 ms left gives 100. A
    // deadline already past gives 0, as a negative time-out would make poll wait for ever.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count();
    return static_cast<int>(std::max<decltype(left)>(left, 0));
}

// Reads every event waiting on the watch.
Events ReadEvents(int inotify, const std::string& name) {
    alignas(inotify_event) char buffer[4096];
    Events seen = Events::Others;
    for (;;) {
        const ssize_t got = ::read(inotify, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // The descriptor is non-blocking, so EAGAIN means the queue is drained, the normal way
        // out.
        if (got < 0) return errno == EAGAIN ? seen : Events::Unreadable;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Lost events may have named it.
            if ((event->mask & IN_Q_OVERFLOW) || (event->len > 0 && name == event->name)) seen = Events::OfTheFile;
            // Records vary in size: len counts the name with its padding.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

}  // namespace

FileWatch::FileWatch(const std::string& path, std::function<void()> changed) : m_changed(std::move(changed)) {
    const std::filesystem::path file(path);
    m_wake = ::eventfd(0, EFD_CLOEXEC);
    if (m_wake < 0) return;
    m_inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (m_inotify >= 0 && ::inotify_add_watch(m_inotify, file.parent_path().c_str(), kChanges) < 0) {
        ::close(m_inotify);
        // Run takes -1 as the sign to call back periodically instead.
        m_inotify = -1;
    }
    try {
        // The name is copied into the thread, which outlives path. The descriptors are set before
        // it starts.
        m_thread = std::thread([this, name = file.filename().string()] { Run(name); });
    } catch (const std::system_error&) {
        // Without a thread nothing is followed.
    }
}

FileWatch::~FileWatch() {
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        while (::write(m_wake, &one, sizeof one) < 0 && errno == EINTR) {
        }
        // Joined before the descriptors are closed, as Run still polls them.
        m_thread.join();
    }
    if (m_inotify >= 0) ::close(m_inotify);
    if (m_wake >= 0) ::close(m_wake);
}

void FileWatch::Run(const std::string& name) {
    m_changed();
    pollfd watched[2] = {{m_wake, POLLIN, 0}, {m_inotify, POLLIN, 0}};
    nfds_t count = m_inotify >= 0 ? 2 : 1;
    std::optional<Clock::time_point> due;  // a change seen: when it will have been left alone long enough
    for (;;) {
        const int timeout = due ? MillisecondsUntil(*due) : count == 2 ? -1 : kPollPeriodMs;
        const int ready = ::poll(watched, count, timeout);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || watched[0].revents != 0) return;
        if (ready == 0) {
            due.reset();
            m_changed();
            continue;
        }
        const Events events = ReadEvents(m_inotify, name);
        // Stops polling inotify for good; from here on the periodic calls take over.
        if (events == Events::Unreadable) count = 1;
        // Each event restarts the wait: changes at 0, 60 and 120 ms give one callback at about 220
        // ms.
        if (events != Events::Others) due = Clock::now() + kQuiet;
    }
}

}  // namespace platform
