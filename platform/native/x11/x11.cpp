/*
 * Tells the window manager what a window wants by two routes: properties written on a window
 * before it is mapped, and client messages to the root window for one already shown. The public
 * requests fetch Qt's connection when called and do nothing, or return false, without one, so
 * callers need no platform test. Names become atoms through a blocking round trip, and requests
 * are flushed at the end because xcb otherwise keeps them in its buffer.
 */
#include "platform/native/x11/x11.h"

#include <QGuiApplication>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace platform::native::x11 {

xcb_connection_t* Connection() {
    // Tested first, so that qApp is used only where the xcb platform plugin runs.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Makes no platform test itself; CompositorRuns calls it only once Connection has answered.
Display* QtDisplay() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    // The 0 (only_if_exists) has the server create a missing atom, so NONE comes back only when
    // the request fails. The reply is the caller's to free, and free accepts null.
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

xcb_window_t Root(xcb_connection_t* connection) {
    // Read from the setup data received on connecting, without a round trip; this is the first
    // screen's root.
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

bool CompositorRuns() {
    xcb_connection_t* connection = Connection();
    if (!connection) return false;
    Display* display = QtDisplay();
    // The selection is named after the screen: screen 0 gives _NET_WM_CM_S0.
    const int screen = display ? XDefaultScreen(display) : 0;
    const std::string selection = "_NET_WM_CM_S" + std::to_string(screen);
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, Atom(connection, selection.c_str())),
                                      nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

bool WindowManagerSupports(xcb_connection_t* connection, xcb_atom_t feature) {
    // The length counts 32-bit units, so up to 4096 atoms are read.
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, Root(connection), Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    // The value length is in bytes: 240 bytes make 60 atoms. An absent property has length 0, so
    // nothing is found and the answer is false.
    const int count = xcb_get_property_value_length(reply) / static_cast<int>(sizeof(xcb_atom_t));
    const bool supported = std::find(atoms, atoms + count, feature) != atoms + count;
    std::free(reply);
    return supported;
}

namespace {

// A request to the window manager about one of our windows (EWMH's client
// messages to the root window), as from an application.
void sendToWindowManager(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t type,
                         const std::uint32_t (&data)[5]) {
    // Zeroed first, so no stray bytes are sent. Callers that list fewer than five data words get
    // zeros for the rest.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(std::begin(data), std::end(data), event.data.data32);
    // A window manager selects these two masks on the root window, which is how a message about
    // another window reaches it.
    xcb_send_event(connection, 0, Root(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

constexpr std::uint32_t kFromApplication = 1;
constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;

}  // namespace

bool RequestMoveResize(xcb_window_t window, int x, int y, std::uint32_t direction, std::uint32_t button) {
    xcb_connection_t* connection = Connection();
    if (!connection) return false;
    const xcb_atom_t moveResize = Atom(connection, "_NET_WM_MOVERESIZE");
    if (!WindowManagerSupports(connection, moveResize)) return false;
    // A pressed button leaves the pointer grabbed by this client, and the manager could not grab
    // it for the drag. The release goes first on the same connection, so the server handles it
    // before the message; it comes after the support test, so a false return leaves the grab
    // alone.
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    sendToWindowManager(
        connection, window, moveResize,
        {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), direction, button, kFromApplication});
    return true;
}

void AskOnEveryWorkspaceAgain(xcb_window_t window) {
    xcb_connection_t* connection = Connection();
    if (!connection) return;
    constexpr std::uint32_t kAdd = 1;
    sendToWindowManager(connection, window, Atom(connection, "_NET_WM_DESKTOP"), {kAllDesktops, kFromApplication});
    // The words are the action, a first state, a second state (0 for none) and the source of the
    // request.
    sendToWindowManager(connection, window, Atom(connection, "_NET_WM_STATE"),
                        {kAdd, Atom(connection, "_NET_WM_STATE_STICKY"), 0, kFromApplication});
}

namespace {

// Adds to the states the window asks for; Qt keeps them when it maps the window.
void appendStates(xcb_connection_t* connection, xcb_window_t window, std::initializer_list<const char*> names) {
    std::vector<xcb_atom_t> states;
    for (const char* name : names) states.push_back(Atom(connection, name));
    // Append keeps the states already on the window, where replace would drop those of an earlier
    // Mark call. Callers flush.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, Atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());
}

}  // namespace

void MarkSkipTaskbar(xcb_window_t window) {
    xcb_connection_t* connection = Connection();
    if (!connection) return;
    appendStates(connection, window, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    xcb_flush(connection);
}

void MarkOnEveryWorkspace(xcb_window_t window) {
    xcb_connection_t* connection = Connection();
    if (!connection) return;
    // A window has one desktop value, so this replaces it; 0xFFFFFFFF stands for all desktops.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, Atom(connection, "_NET_WM_DESKTOP"),
                        XCB_ATOM_CARDINAL, 32, 1, &kAllDesktops);
    appendStates(connection, window, {"_NET_WM_STATE_STICKY"});
    xcb_flush(connection);
}

void MarkUtility(xcb_window_t window) {
    xcb_connection_t* connection = Connection();
    if (!connection) return;
    const xcb_atom_t utility = Atom(connection, "_NET_WM_WINDOW_TYPE_UTILITY");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, Atom(connection, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &utility);
    xcb_flush(connection);
}

void ClearTitle(xcb_window_t window) {
    xcb_connection_t* connection = Connection();
    if (!connection) return;
    // Zero elements with replace leave the property present but empty, which differs from deleting
    // it.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, Atom(connection, "_NET_WM_NAME"),
                        Atom(connection, "UTF8_STRING"), 8, 0, nullptr);
    xcb_flush(connection);
}

}  // namespace platform::native::x11
