/*
 * Carries out the default window operations with plain Qt calls and holds the backend that may
 * replace them. ChooseBackend fills one shared slot from Qt's platform name; TheBackend reads it
 * at each call.
 */
#include "platform/native/backend.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace platform::native {
namespace {

std::unique_ptr<Backend>& chosenBackend() {
    static std::unique_ptr<Backend> backend;
    return backend;
}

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

void ChooseBackend() {
    // Another platform, such as offscreen, leaves the slot empty, and TheBackend falls back to
    // qtOwn.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        chosenBackend() = x11::MakeBackend();
    else if (platform.startsWith(QLatin1String("wayland")))
        chosenBackend() = wayland::MakeBackend();
}

}  // namespace platform::native
