// Requests to the X11 window manager through xcb, on Qt's own connection so
// they never interleave with Qt's events.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>

typedef struct _XDisplay Display;

namespace platform::native::x11 {

// Qt's X11 connection, or null when the program does not run on X11.
xcb_connection_t* Connection();
// Qt's Xlib display, or null.
Display* QtDisplay();
xcb_atom_t Atom(xcb_connection_t* connection, const char* name);
xcb_window_t Root(xcb_connection_t* connection);
// Whether a compositing manager owns the screen's _NET_WM_CM_S selection, as
// one always does under Xwayland. False off X11.
bool CompositorRuns();
// Whether _NET_SUPPORTED lists the feature.
bool WindowManagerSupports(xcb_connection_t* connection, xcb_atom_t feature);
// Sends a _NET_WM_MOVERESIZE request for the window; false when the manager
// does not support it.
bool RequestMoveResize(xcb_window_t window, int x, int y, std::uint32_t direction, std::uint32_t button);
// Asks for no task-bar or pager entry; before the window is mapped.
void MarkSkipTaskbar(xcb_window_t window);
// Asks to be shown on every workspace (sticky); before the window is mapped.
// The window manager keeps both on the window, so that one started later (a
// restart) reads them again.
void MarkOnEveryWorkspace(xcb_window_t window);

// Asks again for the mapped window to be shown on every workspace: a window
// manager may take it off (mutter moves the owners of an activated window to
// the current workspace alone).
void AskOnEveryWorkspaceAgain(xcb_window_t window);

// Marks the window as a utility window (_NET_WM_WINDOW_TYPE_UTILITY), the
// type Qt gives its tool windows; before it is mapped.
void MarkUtility(xcb_window_t window);

// Qt puts the program's name in _NET_WM_NAME when a title is empty: an empty
// title must stay empty.
void ClearTitle(xcb_window_t window);

}  // namespace platform::native::x11
