// Native Wayland, a plain toplevel through Qt's plugin: the compositor places
// the window and moves it, and tells it nothing of where it is.
#include <QCoreApplication>
#include <QDir>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/native/backend.h"

namespace platform::native::wayland {
namespace {

class WaylandBackend final : public Backend {
public:
    bool PlaceReported() override { return false; }
};

// The compositor answers where libwayland would look for it: WAYLAND_DISPLAY,
// a path or a name under XDG_RUNTIME_DIR.
bool compositorReachable() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!name || !*name || (name[0] != '/' && !runtime)) return false;
    const std::string path = name[0] == '/' ? std::string(name) : std::string(runtime) + "/" + name;
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool reachable = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return reachable;
}

bool pluginInstalled() {
    for (const QString& path : QCoreApplication::libraryPaths())
        if (!QDir(path + "/platforms").entryList({"libqwayland*.so"}, QDir::Files).isEmpty()) return true;
    return false;
}

}  // namespace

bool DisplayUsable() { return compositorReachable() && pluginInstalled(); }

std::unique_ptr<Backend> MakeBackend() { return std::make_unique<WaylandBackend>(); }

}  // namespace platform::native::wayland
