// Native Wayland through Qt's plugin. Where the compositor offers the layer
// shell, the frameless windows are overlays the program places and moves
// itself; elsewhere, and for framed windows, a plain toplevel, which the
// compositor places and moves and tells nothing of where it is.
#include "platform/native/backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QWidget>
#include <qpa/qplatformnativeinterface.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <wayland-client.h>

#include "platform/native/native.h"
#include "platform/native/wayland/layer_shell.h"

namespace platform::native::wayland {
namespace {

class WaylandBackend : public Backend {
public:
    bool PlaceReported(const QWidget&) override { return false; }
    bool WindowsGrabInput() override { return false; }

    // Qt ends the process when the compositor goes away (at a log-out, or
    // when it dies), as it does when an X server goes.
    bool DisplayLost() override {
        auto* display = static_cast<wl_display*>(
            QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("wl_display"));
        return display && wl_display_get_error(display) != 0;
    }
};

bool isOverlay(const QWidget& window) { return window.windowFlags() & Qt::BypassWindowManagerHint; }

class LayerShellBackend final : public WaylandBackend {
public:
    bool GivesRoleItself(const WindowRole& role) override { return role.frameless; }

    void ShowWindow(QWidget& window) override {
        window.show();
        if (isOverlay(window)) ShowOverlay(window, window.pos());
    }

    void MoveWindow(QWidget& window, QPoint to) override {
        if (!MoveOverlay(window, to)) window.move(to);
    }

    // A popup of an overlay, or of one of its popups, is an xdg_popup we make:
    // Qt knows no parent for it. A tool tip takes no grab: the pointer and
    // the keyboard stay where they are.
    void ShowPopup(QWidget& popup, QWidget* parent) override {
        if (!parent || !HasRole(*parent)) return popup.show();
        popup.setWindowFlag(Qt::BypassWindowManagerHint);
        popup.show();
        wayland::ShowPopup(popup, *parent, popup.pos() - parent->pos(), popup.windowType() != Qt::ToolTip);
    }

    // An overlay is where its margins put it.
    bool PlaceReported(const QWidget& window) override { return isOverlay(window); }

    // The compositor draws no move of an overlay: it follows the pointer by
    // its margins, from where the pointer is now.
    bool StartMove(QWidget& window, QPoint pressGlobal, QPoint pointerGlobal) override {
        if (!isOverlay(window)) return Backend::StartMove(window, pressGlobal, pointerGlobal);
        return DragOverlay(window, pressGlobal, pointerGlobal);
    }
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

bool LayerShellUsable() {
    static const bool usable = DisplayUsable() && CompositorOffersLayerShell();
    return usable;
}

// Every window of the program is frameless, so Qt need not load its OpenGL
// client buffer integration to learn whether it could draw decorations: the
// program draws no GL, and Mesa's EGL would be loaded for nothing.
void PrepareQt() {
    SetOwnVariable("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1", true);
    if (LayerShellUsable()) LeaveBypassingWindowsWithoutRole();
}

std::unique_ptr<Backend> MakeBackend() {
    if (LayerShellUsable() && LayerShellOffered()) return std::make_unique<LayerShellBackend>();
    return std::make_unique<WaylandBackend>();
}

}  // namespace platform::native::wayland
