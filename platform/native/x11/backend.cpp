// X11: the window manager's requests through xcb on Qt's connection, and
// pictures in memory shared with the X server.
#include "platform/native/backend.h"

#include <QWidget>
#include <QWindow>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include "platform/native/x11/shared_picture.h"
#include "platform/native/x11/x11.h"

namespace platform::native::x11 {
namespace {

xcb_window_t idOf(QWidget& window) { return static_cast<xcb_window_t>(window.winId()); }

class X11Backend final : public Backend {
public:
    // Some compositors ignore the X server's Shape: a window with alpha is
    // clear outside its region on every one of them.
    bool WindowsWithAlpha() override { return CompositorRuns(); }

    // Qt has no flags for these: the window tells the window manager itself.
    void PrepareWindow(QWidget& window, const WindowRole& role) override {
        nameNoHiddenOwner(window);
        if (role.noTaskbarEntry) MarkSkipTaskbar(idOf(window));
        if (role.onEveryWorkspace) MarkOnEveryWorkspace(idOf(window));
    }

    // A popup names the window it opens from as its owner, never Qt's hidden
    // leader window (see nameNoHiddenOwner).
    void ShowPopup(QWidget& popup, QWidget* parent) override {
        if (parent) {
            popup.winId();
            popup.windowHandle()->setTransientParent(managedOwner(*parent));
        }
        Backend::ShowPopup(popup, parent);
    }

    void KeepOnEveryWorkspace(QWidget& window) override { AskOnEveryWorkspaceAgain(idOf(window)); }

    void KeepTitleEmpty(QWidget& window) override { ClearTitle(idOf(window)); }

    bool StartMove(QWidget& window, QPoint pressGlobal, QPoint) override {
        constexpr std::uint32_t kMove = 8, kLeftButton = 1;
        return RequestMoveResize(idOf(window), pressGlobal.x(), pressGlobal.y(), kMove, kLeftButton);
    }

    bool StartKeyboardMove(QWidget& window, QPoint cursor) override {
        constexpr std::uint32_t kMoveKeyboard = 10;
        return RequestMoveResize(idOf(window), cursor.x(), cursor.y(), kMoveKeyboard, 0);
    }

    std::unique_ptr<ScreenPicture> MakeScreenPicture(bool alpha) override {
        return std::make_unique<SharedPicture>(alpha);
    }

    // Xlib would end the process from whichever thread met the loss first (the
    // animation thread, say) beside the user-interface thread; only Qt's check
    // on the user-interface thread may end it. Xlib's calls on a lost display
    // return at once.
    void WatchDisplayLoss() override {
        XSetIOErrorHandler([](Display*) { return 0; });
        if (Display* display = QtDisplay()) XSetIOErrorExitHandler(display, [](Display*, void*) {}, nullptr);
    }

    bool DisplayLost() override {
        xcb_connection_t* connection = Connection();
        return connection && xcb_connection_has_error(connection);
    }

private:
    // Qt names its hidden leader window as the owner (WM_TRANSIENT_FOR) of a
    // tool window that has none, and window managers reject a window they do
    // not manage (mutter warns at every window): a tool window without an
    // owner is shown as a plain window of the tool windows' type.
    static void nameNoHiddenOwner(QWidget& window) {
        window.winId();
        QWindow* handle = window.windowHandle();
        if (handle->type() != Qt::Tool || handle->transientParent()) return;
        handle->setFlags((handle->flags() & ~Qt::WindowType_Mask) | Qt::Window);
        MarkUtility(idOf(window));
    }

    // The window a popup opens from, or the one that owns that popup in turn:
    // a window the window manager manages.
    static QWindow* managedOwner(QWidget& parent) {
        QWindow* owner = parent.windowHandle();
        while (owner && owner->transientParent()) owner = owner->transientParent();
        return owner;
    }
};

}  // namespace

bool DisplayReachable() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

std::unique_ptr<Backend> MakeBackend() { return std::make_unique<X11Backend>(); }

}  // namespace platform::native::x11
