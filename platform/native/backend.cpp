#include "platform/native/backend.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <string_view>

namespace platform::native {
namespace {

std::unique_ptr<Backend>& chosenBackend() {
    static std::unique_ptr<Backend> backend;
    return backend;
}

// A backend as the program looks for one: Qt's platform it runs on, whether
// its display answers with what the clock needs, what must be set before Qt
// starts, and the backend itself.
struct BackendEntry {
    const char* platform;
    bool (*usable)();
    void (*prepare)();
    std::unique_ptr<Backend> (*make)();
};

void NothingToPrepare() {}

// In the order tried: the window's place, stay-on-top and every workspace need
// the layer shell on Wayland, else X11, which most Wayland sessions give
// through XWayland; a plain Wayland window comes last. A build leaves out the
// backends it was configured without.
constexpr BackendEntry kBackends[] = {
#ifdef VELOMIRE_BACKEND_WAYLAND
    {"wayland", wayland::LayerShellUsable, wayland::PrepareQt, wayland::MakeBackend},
#endif
#ifdef VELOMIRE_BACKEND_X11
    {"xcb", x11::DisplayReachable, NothingToPrepare, x11::MakeBackend},
#endif
#ifdef VELOMIRE_BACKEND_WAYLAND
    {"wayland", wayland::DisplayUsable, wayland::PrepareQt, wayland::MakeBackend},
#endif
};

}  // namespace

// False for a widget without a native window yet.
bool Backend::StartMove(QWidget& window, QPoint, QPoint) {
    return window.windowHandle() && window.windowHandle()->startSystemMove();
}

void Backend::ShowWindow(QWidget& window) { window.show(); }

void Backend::MoveWindow(QWidget& window, QPoint to) { window.move(to); }

void Backend::ShowPopup(QWidget& popup, QWidget*) { popup.show(); }

Backend& TheBackend() {
    static Backend qtOwn;
    return chosenBackend() ? *chosenBackend() : qtOwn;
}

bool ChoosePlatform(std::string_view chosenByUser) {
    std::string_view platforms = chosenByUser;
    for (const BackendEntry& entry : kBackends)
        if (platforms.empty() && entry.usable()) {
            SetOwnVariable("QT_QPA_PLATFORM", entry.platform, false);
            platforms = entry.platform;
        }
    // Whatever the user named, each backend it may come to is prepared.
    for (const BackendEntry& entry : kBackends)
        if (platforms.find(entry.platform) != std::string_view::npos) entry.prepare();
    return !platforms.empty();
}

void ChooseBackend() {
    const QString platform = QGuiApplication::platformName();
    for (const BackendEntry& entry : kBackends)
        if (platform.startsWith(QLatin1String(entry.platform))) {
            chosenBackend() = entry.make();
            return;
        }
}

}  // namespace platform::native
