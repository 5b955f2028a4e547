// The backends of the driver: what differs between the display systems the
// program runs on, chosen once at start-up. Qt does the rest for every one.
// Inside platform/native/ only; a backend's folder includes nothing of
// another's.
//
// A backend's operations:
// - a window: whether windows are drawn with alpha (clear outside their
//   shape), what the window asks of the window manager before it is mapped
//   (no task-bar entry, every workspace, an empty title) and again once
//   shown (every workspace), whether the backend
//   gives a frameless window its role itself, showing and moving it, whether
//   the system tells a window where it is;
// - the interactive moves, by the mouse and by the keyboard, and whether a
//   window may grab the input for our own;
// - presentation: a picture the display reads straight from our memory, and
//   whether anybody can see the window;
// - popups (menus and tool tips): showing one over the window it opens from;
// - the display connection breaking.
#pragma once

#include <QPoint>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/native/native.h"

class QWidget;

namespace platform::native {

// A window's picture in memory the display reads from. Any thread; one thread
// at a time for each picture.
class ScreenPicture {
public:
    virtual ~ScreenPicture() = default;
    // Room for a width x height picture of XRGB pixels, to write the first
    // frame into; null where it cannot serve. The pixels start undefined.
    // Pixels given out stay valid until the next Resize or Free.
    virtual std::uint32_t* Resize(int width, int height) = 0;
    virtual int StrideInPixels() const = 0;
    virtual void Free() = 0;
    // Where to write the next frame, which writes the block whole: the
    // picture as last written, outside the block. The display may still be
    // reading what was put last; these pixels never. Never waits. Null
    // without a picture.
    virtual std::uint32_t* NextFrame(int x, int y, int width, int height) = 0;
    // Puts the block at x, y of the native window, clipped to the spans (none:
    // unclipped). False when the window refused it: the picture must be shown
    // some other way from then on.
    virtual bool Put(unsigned long window, int x, int y, int width, int height,
                     const std::vector<RegionSpan>& clip) = 0;
    // False while nobody can see the window. Never waits.
    virtual bool Seen(unsigned long window) = 0;
    // The window may be in sight again (an expose). Any thread.
    virtual void LookAgain() = 0;
};

// What a window asks of the window manager before it is first mapped.
struct WindowRole {
    bool noTaskbarEntry = false;
    bool onEveryWorkspace = false;
    bool frameless = false;
};

// Qt's own behaviour, which a backend replaces where its system offers more.
class Backend {
public:
    virtual ~Backend() = default;

    virtual bool WindowsWithAlpha() { return false; }
    virtual void PrepareWindow(QWidget& /*window*/, const WindowRole& /*role*/) {}
    // True where the backend gives the window its role itself once shown, so
    // that Qt must leave it to no window manager (Qt::BypassWindowManagerHint).
    virtual bool GivesRoleItself(const WindowRole& /*role*/) { return false; }
    virtual void ShowWindow(QWidget& window);
    // A shown window that is on every workspace asks for it again, after the
    // window manager may have taken it off.
    virtual void KeepOnEveryWorkspace(QWidget& /*window*/) {}
    // Every move of a shown window, the program's and the drags the bridge
    // follows itself; `to` is the window's top-left corner on the desktop.
    virtual void MoveWindow(QWidget& window, QPoint to);
    // Shows a popup window, placed on the desktop already, over the window it
    // opens from (none: unknown); a menu with the grab of the press that
    // opened it, a tool tip (Qt::ToolTip) with none.
    virtual void ShowPopup(QWidget& popup, QWidget* /*parent*/);
    // Qt names a window after the program when its title is empty.
    virtual void KeepTitleEmpty(QWidget& /*window*/) {}
    // False where the system tells the window not where it is (Qt then says 0,0).
    virtual bool PlaceReported(const QWidget& /*window*/) { return true; }

    // Moves the window as if the drag had begun at the press, the pointer
    // being at `pointerGlobal` now; false when nothing can move it but the
    // program itself.
    virtual bool StartMove(QWidget& window, QPoint pressGlobal, QPoint pointerGlobal);
    // The system's own keyboard move; false when it offers none.
    virtual bool StartKeyboardMove(QWidget& /*window*/, QPoint /*cursor*/) { return false; }
    // Whether a window may take the pointer and the keyboard for our own
    // move (Wayland lets only popups grab).
    virtual bool WindowsGrabInput() { return true; }

    // Null: pictures reach the screen through repaints. With alpha, for a
    // window drawn with alpha.
    virtual std::unique_ptr<ScreenPicture> MakeScreenPicture(bool /*alpha*/) { return nullptr; }

    // From now on the display's loss is left to Qt's check on the
    // user-interface thread.
    virtual void WatchDisplayLoss() {}
    virtual bool DisplayLost() { return false; }
};

// The backend chosen for Qt's platform; Qt's own before the choice. Any thread.
Backend& TheBackend();
// Before the application exists: with Qt's platform chosen by the user (a
// QT_QPA_PLATFORM or -platform; empty when none), prepares what it names;
// else sets QT_QPA_PLATFORM to the first backend whose display is usable and
// prepares that. False when none is.
bool ChoosePlatform(std::string_view chosenByUser);
// Chooses the backend for the platform Qt runs on, once the application exists.
void ChooseBackend();

namespace x11 {
// Whether an X server answers.
bool DisplayReachable();
std::unique_ptr<Backend> MakeBackend();
}  // namespace x11

namespace wayland {
// Whether a compositor answers and Qt has the plugin for it.
bool DisplayUsable();
// Whether it also offers the layer shell; asked once.
bool LayerShellUsable();
// Before the application exists, whatever platform Qt is to run on: where the
// layer shell is usable, Qt leaves the windows the backend gives roles to.
void PrepareQt();
// The layer shell's where the compositor offers it, else a plain toplevel's.
std::unique_ptr<Backend> MakeBackend();
}  // namespace wayland

}  // namespace platform::native
