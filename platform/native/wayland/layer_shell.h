// Windows as surfaces of the wlr layer shell (zwlr_layer_shell_v1), where Qt
// runs on Wayland and the compositor offers it: an overlay above every window
// on every workspace, with no task-bar entry, placed by its own margins, and
// popups that belong to it.
//
// Qt 6.4 has no client for the protocol, and Debian ships no private headers
// of QtWaylandClient, so no shell integration plugin of our own can be built.
// Instead Qt makes the wl_surface, paints it and reads its input as for any
// window, while this module gives it its role over libwayland-client, with
// Qt's connection and surface from Qt's native interface. Qt leaves a window
// without a role of its own only when it is marked Qt::BypassWindowManagerHint
// and LeaveBypassingWindowsWithoutRole was called; every window passed here
// must be such a top-level widget, and each Show* must come right after the
// widget's show(), before the event loop runs again and Qt attaches its first
// picture.
#pragma once

#include <QPoint>

class QWidget;

namespace platform::native::wayland {

// Before the application object is made. Also keeps each window where the
// program puts it, which input and popups are reported relative to; Qt would
// put every top-level window at its output's corner.
void LeaveBypassingWindowsWithoutRole();

// Whether the compositor libwayland finds offers the layer shell, asked on a
// connection of its own before Qt starts.
bool CompositorOffersLayerShell();

// Whether the application runs on Wayland and the compositor offers the layer
// shell (binds it on the first call).
bool LayerShellOffered();

// Makes the shown window a surface of the overlay layer on the output that
// holds its centre at `place` (on the desktop), anchored to the output's top-left corner
// with margins that put it there, reserving nothing, taking the keyboard when
// the user focuses it. Its input region is its mask (QWidget::setMask). The
// compositor's close of it (KDE's Close Window) is the window's close request.
// False where the layer shell is not offered; a window shown so already stays.
bool ShowOverlay(QWidget& window, QPoint place);
// Moves a window shown by ShowOverlay to `place`, by its margins on its output
// (the compositor moves nothing itself), onto another output when its centre
// crosses to it. False for any other window.
bool MoveOverlay(QWidget& window, QPoint place);
// Moves a window shown by ShowOverlay with the pointer or the finger from now
// until the button is released or the touch ends, as if the drag had begun at
// the press at `pressGlobal`, the pointer being at `pointerGlobal` now. False
// where Qt has no seat.
bool DragOverlay(QWidget& window, QPoint pressGlobal, QPoint pointerGlobal);

// Whether the window was given a role here (an overlay or a popup).
bool HasRole(const QWidget& window);

// Makes the shown popup an xdg_popup of parent (an overlay or a popup shown
// here), its top-left corner at `at` (parent-local) or as near as fits on the
// output. With `grab`, a popup of an overlay takes the grab of the last press
// where there was one, so that a press elsewhere dismisses it; a popup's own
// popups go under that grab and take none, so that the keyboard stays where the
// grab put it (KWin gives it to the last popup that grabs, and to nothing when
// that one goes). The popup closes when the compositor dismisses it; a popup's
// own popups must close before it.
bool ShowPopup(QWidget& popup, QWidget& parent, QPoint at, bool grab);

}  // namespace platform::native::wayland
