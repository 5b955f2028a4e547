// A file followed by its name, on a thread of its own: the system's time zone
// (/etc/localtime), which the desktop's settings replace while programs run,
// by a rename or by pointing the symbolic link elsewhere.
//
// - The callback runs on the watch's thread: once when the watch is set (so a
//   change just before it is not missed), and after each change of the name in
//   its folder (written, created, renamed over or away, removed), once the
//   name has been left alone for a tenth of a second, so that a file written
//   in steps is read whole.
// - Between changes the thread sleeps in the kernel and costs nothing; where
//   the folder cannot be watched (no inotify), the callback runs once a second.
// - The destructor ends the thread and waits for it.
#pragma once

#include <functional>
#include <string>
#include <thread>

namespace platform {

class FileWatch {
public:
    FileWatch(const std::string& path, std::function<void()> changed);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

private:
    void Run(const std::string& name);

    std::function<void()> m_changed;
    int m_inotify = -1;
    int m_wake = -1;  // an eventfd: written to end the thread
    std::thread m_thread;
};

}  // namespace platform
