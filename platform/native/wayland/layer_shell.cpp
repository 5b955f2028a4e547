/*
 * Turns the wl_surface of a shown widget into a layer surface or an xdg_popup, then handles its
 * moves, drags and dismissal. The role is a QObject child of the widget's QWindow, where RoleOf
 * finds it again, so no other record is kept. Showing commits the surface without a picture and
 * blocks on a private event queue until the compositor's configure arrives; only then do the
 * role's objects go to Qt's queue. The globals behind this are bound on first use, which must come
 * after the application object is made.
 */
#include "platform/native/wayland/layer_shell.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <wayland-client.h>

#include "platform/native/native.h"
#include "platform/native/wayland/overlay_drag.h"
#include "relative-pointer-unstable-v1-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace platform::native::wayland {

namespace {

// Version 4 brings keyboard interactivity on demand.
constexpr std::uint32_t kLayerShellVersion = 4;

QPlatformNativeInterface& Native() { return *QGuiApplication::platformNativeInterface(); }

void* ResourceOfApplication(const char* name) { return Native().nativeResourceForIntegration(name); }

// Null until the widget has a QWindow; ShowOverlay and ShowPopup refuse such a window.
wl_surface* SurfaceOf(const QWidget& widget) {
    QWindow* window = widget.windowHandle();
    return window ? static_cast<wl_surface*>(Native().nativeResourceForWindow("surface", window)) : nullptr;
}

// The globals this module binds itself. They and every object made from them
// start on a queue of their own, so that waiting for a surface's first
// configure dispatches nothing of Qt's; an object moves to Qt's queue, which Qt
// dispatches on this thread, once configured.
struct Globals {
    wl_display* display = nullptr;
    wl_event_queue* queue = nullptr;
    // Stays on our queue, so the layer surfaces made from it start there without a wrapper, unlike
    // what wmBase makes.
    zwlr_layer_shell_v1* layerShell = nullptr;
    std::uint32_t layerShellVersion = 0;
    xdg_wm_base* wmBase = nullptr;                                // on Qt's queue, where it answers pings
    xdg_wm_base* wmBaseHere = nullptr;                            // the same, making its objects on our queue
    zwp_relative_pointer_manager_v1* relativePointers = nullptr;  // on Qt's queue
};

// Runs for each global during Bind's round trip. One the compositor does not announce leaves its
// pointer null, which is how the rest of the module learns that it is absent.
void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    auto& globals = *static_cast<Globals*>(data);
    if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        // Binding above the announced version is a protocol error, so the lower one wins: an offer
        // of 5 is bound at 4, an offer of 3 at 3.
        globals.layerShellVersion = std::min(version, kLayerShellVersion);
        globals.layerShell = static_cast<zwlr_layer_shell_v1*>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, globals.layerShellVersion));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        globals.wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    } else if (std::strcmp(interface, zwp_relative_pointer_manager_v1_interface.name) == 0) {
        globals.relativePointers = static_cast<zwp_relative_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_relative_pointer_manager_v1_interface, 1));
    }
}

// Empty but required: libwayland aborts when an event arrives whose listener entry is null.
void OnGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemoved};

void OnPing(void*, xdg_wm_base* wmBase, std::uint32_t serial) { xdg_wm_base_pong(wmBase, serial); }

const xdg_wm_base_listener kWmBaseListener{OnPing};

// Objects made through the wrapper start on `queue`, so none of their events can reach the
// original's queue first. A wrapper takes no listener, and is freed with wl_proxy_wrapper_destroy.
template <class Proxy>
Proxy* WrapperOnQueue(Proxy* proxy, wl_event_queue* queue) {
    auto* wrapper = static_cast<Proxy*>(wl_proxy_create_wrapper(proxy));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    return wrapper;
}

// A null queue means the display's default one, which is Qt's.
template <class Proxy>
void MoveToQtQueue(Proxy* proxy) {
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(proxy), nullptr);
}

Globals* Bind() {
    auto* display = static_cast<wl_display*>(ResourceOfApplication("wl_display"));
    if (!display) return nullptr;
    auto* globals = new Globals{.display = display, .queue = wl_display_create_queue(display)};
    // A registry made from the display itself would start on Qt's queue, and the round trip below
    // would not dispatch its globals.
    auto* displayHere = WrapperOnQueue(display, globals->queue);
    wl_registry* registry = wl_display_get_registry(displayHere);
    wl_proxy_wrapper_destroy(displayHere);
    wl_registry_add_listener(registry, &kRegistryListener, globals);
    // One round trip is enough: the compositor announces the globals it has before it answers the
    // sync that ends the wait.
    wl_display_roundtrip_queue(display, globals->queue);
    wl_registry_destroy(registry);
    if (globals->wmBase) {
        globals->wmBaseHere = WrapperOnQueue(globals->wmBase, globals->queue);
        xdg_wm_base_add_listener(globals->wmBase, &kWmBaseListener, nullptr);
        MoveToQtQueue(globals->wmBase);
    }
    if (globals->relativePointers) MoveToQtQueue(globals->relativePointers);
    return globals;
}

// Bound once and kept: the objects belong to Qt's connection, which outlives
// every window.
Globals* TheGlobals() {
    // The first call decides for good, null included. Before the application object exists the
    // platform name is empty, so a call that early would fix the answer at null.
    static Globals* const globals = QGuiApplication::platformName().startsWith("wayland") ? Bind() : nullptr;
    return globals;
}

// `configured` refers to the role's own flag, which its configure handler sets while the round
// trip dispatches. The role's objects must therefore still be on globals.queue. A broken
// connection returns a negative count and ends the wait with the flag still false.
void WaitUntil(const Globals& globals, const bool& configured) {
    while (!configured && wl_display_roundtrip_queue(globals.display, globals.queue) >= 0) {
    }
}

// A role this module gave a window's wl_surface. It goes before Qt destroys
// the surface, which Qt does whenever the window hides: QWindow says it is
// hidden before its platform window hides, and about the surface's end before
// the platform window goes.
class Role : public QObject {
public:
    // Needs a widget that already has its QWindow. As that window's child, the role is deleted
    // with it at the latest.
    explicit Role(QWidget& widget) : QObject(widget.windowHandle()), m_widget(widget) {
        QWindow& window = *widget.windowHandle();
        window.installEventFilter(this);
        // Whichever notice comes first deletes the role; its destruction drops both this
        // connection and the event filter, so the other notice finds nothing to delete.
        connect(&window, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible) delete this;
        });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
            delete this;
        // May run after `delete this`, so it must touch no member. False lets Qt go on handling
        // the event.
        return false;
    }

    QWidget& m_widget;
    bool m_configured = false;
};

// A QWindow may have other children, hence the dynamic_cast. Asked for Role itself, it finds an
// overlay or a popup alike.
template <class T>
T* RoleOf(const QWidget& widget) {
    if (QWindow* window = widget.windowHandle())
        for (QObject* child : window->children())
            if (auto* role = dynamic_cast<T*>(child)) return role;
    return nullptr;
}

// The output that holds a window at `place` of `size`: the one under its
// centre, else under its corner, else the window's own.
QScreen* ScreenHolding(QPoint place, QSize size, const QWidget& widget) {
    if (QScreen* screen = QGuiApplication::screenAt(place + QPoint(size.width() / 2, size.height() / 2))) return screen;
    if (QScreen* screen = QGuiApplication::screenAt(place)) return screen;
    return widget.screen();
}

// A layer surface lives on one output; an overlay moved onto another output
// gets a new one there.
class Overlay : public Role {
public:
    Overlay(QWidget& widget, const Globals& globals) : Role(widget), m_globals(globals) {}
    ~Overlay() override {
        if (m_surface) zwlr_layer_surface_v1_destroy(m_surface);
    }

    void Show(QPoint place) { Move(place); }

    void Move(QPoint place) {
        // m_screen is null at first, so the Move made by Show goes to MoveToOutput and creates the
        // layer surface. Later moves on the same output only change the margins.
        QScreen* screen = ScreenHolding(place, m_widget.size(), m_widget);
        if (screen != m_screen) return MoveToOutput(*screen, place);
        PlaceOnOutput(place);
        // Qt reports input at the window's place plus the surface-local point.
        m_widget.move(place);
    }

    // Supplies the parent of a popup created with none. The protocol wants this before the popup's
    // first commit, so it must precede Popup::Show.
    void AdoptPopup(xdg_popup* popup) { zwlr_layer_surface_v1_get_popup(m_surface, popup); }

    bool StartDrag(const Globals& globals, QPoint start, QPoint grip) {
        auto* seat = static_cast<wl_seat*>(ResourceOfApplication("wl_seat"));
        if (!seat) return false;
        // The callbacks capture `this`, which the drag, being a member, does not outlive. A drag
        // still running is replaced. The queued reset has the overlay as its context and is
        // dropped if the overlay goes first.
        m_drag = std::make_unique<Drag>(seat, globals.relativePointers,
                                        Drag::Moves{start, grip, [this] { return m_widget.pos(); },
                                                    [this](QPoint place) {
                                                        Move(place);
                                                        wl_display_flush(TheGlobals()->display);
                                                    },
                                                    // Afterwards: the drag would end the handler that is running.
                                                    [this] {
                                                        QMetaObject::invokeMethod(
                                                            this, [this] { m_drag.reset(); }, Qt::QueuedConnection);
                                                    }});
        return true;
    }

private:
    // A new layer surface may take only a surface without a picture: Qt
    // attaches its next one once the surface is configured.
    void MoveToOutput(QScreen& screen, QPoint place) {
        wl_surface* surface = SurfaceOf(m_widget);
        // The surface can take a new role object only after the old one is destroyed, and the null
        // attach then removes the picture. On the first show there is neither.
        if (m_surface) {
            zwlr_layer_surface_v1_destroy(m_surface);
            wl_surface_attach(surface, nullptr, 0, 0);
            wl_surface_commit(surface);
        }
        // Set before PlaceOnOutput, which measures the margins from this screen's corner.
        m_screen = &screen;
        auto* output = static_cast<wl_output*>(Native().nativeResourceForScreen("output", &screen));
        m_surface = zwlr_layer_shell_v1_get_layer_surface(m_globals.layerShell, surface, output,
                                                          ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, VELOMIRE_ICON_NAME);
        zwlr_layer_surface_v1_add_listener(m_surface, &kListener, this);
        // With only the top and left edges anchored, both dimensions must be given: the protocol
        // accepts a zero, meaning the compositor chooses, only between opposite anchored edges.
        zwlr_layer_surface_v1_set_size(m_surface, m_widget.width(), m_widget.height());
        zwlr_layer_surface_v1_set_anchor(m_surface,
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
        // With -1 the margins count from the output's real edge. With 0, a panel reserving 30
        // pixels at the top would push the overlay 30 down from the place asked for.
        zwlr_layer_surface_v1_set_exclusive_zone(m_surface, -1);
        // Older versions know no on-demand value and would treat it as an error; there the request
        // is left out and the default, no keyboard focus, stays.
        if (m_globals.layerShellVersion >= ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND_SINCE_VERSION)
            zwlr_layer_surface_v1_set_keyboard_interactivity(m_surface,
                                                             ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND);
        // An earlier layer surface left this true, and the wait below would end before the new one
        // is configured.
        m_configured = false;
        // Its commit is also the first one of the new layer surface; it carries the state set
        // above and makes the compositor send the configure awaited next.
        PlaceOnOutput(place);
        WaitUntil(m_globals, m_configured);
        MoveToQtQueue(m_surface);
        // Only now: the move may make Qt paint and attach its picture.
        m_widget.move(place);
        m_widget.update();
    }

    void PlaceOnOutput(QPoint place) {
        // Margins are relative to the output. With an output starting at (1920, 0), a 400 by 200
        // window at (1800, 100) has its centre at (2000, 200), so it belongs there with a left
        // margin of -120 and a top margin of 100.
        const QPoint margins = place - m_screen->geometry().topLeft();
        zwlr_layer_surface_v1_set_margin(m_surface, margins.y(), 0, 0, margins.x());
        // A margin is pending state and takes effect only with a commit.
        wl_surface_commit(SurfaceOf(m_widget));
    }

    static void OnConfigure(void* data, zwlr_layer_surface_v1* surface, std::uint32_t serial, std::uint32_t,
                            std::uint32_t) {
        // The configure must be acknowledged before a picture is committed. The suggested size is
        // ignored: the overlay keeps the widget's.
        zwlr_layer_surface_v1_ack_configure(surface, serial);
        static_cast<Overlay*>(data)->m_configured = true;
    }
    // The compositor's close (KDE's Close Window) is a close request, which the
    // program answers as it answers any other; afterwards, as it may end the
    // overlay.
    static void OnClosed(void* data, zwlr_layer_surface_v1*) {
        auto& self = *static_cast<Overlay*>(data);
        QMetaObject::invokeMethod(
            &self, [&self] { self.m_widget.close(); }, Qt::QueuedConnection);
    }
    static constexpr zwlr_layer_surface_v1_listener kListener{OnConfigure, OnClosed};

    const Globals& m_globals;
    zwlr_layer_surface_v1* m_surface = nullptr;
    QScreen* m_screen = nullptr;
    std::unique_ptr<Drag> m_drag;
};

// Anchor and gravity together put the popup's top-left corner at `at`: 200 by 100 at (10, 20)
// spans 10 to 210 and 20 to 120. Where that does not fit, the compositor first tries flipping it
// to the other side of the point, then sliding it. The size must be positive, and the caller
// destroys the positioner.
xdg_positioner* PositionerAt(const Globals& globals, QPoint at, QSize size) {
    xdg_positioner* positioner = xdg_wm_base_create_positioner(globals.wmBaseHere);
    xdg_positioner_set_size(positioner, size.width(), size.height());
    xdg_positioner_set_anchor_rect(positioner, at.x(), at.y(), 1, 1);
    xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_LEFT);
    xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    xdg_positioner_set_constraint_adjustment(
        positioner, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y |
                        XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y);
    return positioner;
}

class Popup : public Role {
public:
    Popup(QWidget& widget, const QWidget& parent, xdg_surface* surface, xdg_popup* popup)
        : Role(widget), m_parent(parent), m_surface(surface), m_popup(popup) {
        xdg_surface_add_listener(surface, &kSurfaceListener, this);
        xdg_popup_add_listener(popup, &kPopupListener, this);
    }
    ~Popup() override {
        // The popup goes first: destroying an xdg_surface before its role object is a protocol
        // error.
        xdg_popup_destroy(m_popup);
        xdg_surface_destroy(m_surface);
    }

    xdg_surface* Surface() const { return m_surface; }

    void Show(const Globals& globals, bool grab) {
        // A grab must be asked for before the popup is mapped, hence ahead of the commit.
        if (grab) GrabTheLastPress();
        wl_surface_commit(SurfaceOf(m_widget));
        WaitUntil(globals, m_configured);
        MoveToQtQueue(m_surface);
        MoveToQtQueue(m_popup);
    }

private:
    // Qt's seat and the serial of its last input event; with none (no input
    // yet) the popup shows without a grab.
    void GrabTheLastPress() {
        auto* seat = static_cast<wl_seat*>(ResourceOfApplication("wl_seat"));
        // Qt hands the serial over as the pointer's value, not as something to dereference; zero
        // means there is none.
        const auto serial = static_cast<std::uint32_t>(reinterpret_cast<quintptr>(ResourceOfApplication("serial")));
        if (seat && serial) xdg_popup_grab(m_popup, seat, serial);
    }

    // This event closes a configure sequence, so OnPopupConfigure has already placed the widget
    // when the flag is set.
    static void OnSurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
        xdg_surface_ack_configure(surface, serial);
        static_cast<Popup*>(data)->m_configured = true;
    }
    static void OnPopupConfigure(void* data, xdg_popup*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t) {
        auto& self = *static_cast<Popup*>(data);
        // The compositor's position is relative to the parent and may differ from the one
        // requested. Taking it over keeps Qt's global coordinates right: a parent at (300, 200)
        // and an answer of (10, 20) give (310, 220).
        self.m_widget.move(self.m_parent.pos() + QPoint(x, y));
    }
    // Closing hides the widget, which deletes this role inside the handler, so nothing may use it
    // afterwards.
    static void OnPopupDone(void* data, xdg_popup*) { static_cast<Popup*>(data)->m_widget.close(); }
    static constexpr xdg_surface_listener kSurfaceListener{OnSurfaceConfigure};
    // Bound at version 1, which has no repositioning.
    static constexpr xdg_popup_listener kPopupListener{OnPopupConfigure, OnPopupDone, nullptr};

    const QWidget& m_parent;
    xdg_surface* m_surface;
    xdg_popup* m_popup;
};

}  // namespace

void LeaveBypassingWindowsWithoutRole() {
    SetOwnVariable("QT_WAYLAND_USE_BYPASSWINDOWMANAGERHINT", "1", false);
    SetOwnVariable("QT_WAYLAND_DISABLE_FIXED_POSITIONS", "1", false);
}

bool CompositorOffersLayerShell() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return false;
    bool offered = false;
    // Writes to the local `offered`, so the registry has to be destroyed before the function
    // returns. If the round trip fails, the answer stays false.
    static constexpr wl_registry_listener kListener{
        [](void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
            if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) *static_cast<bool*>(data) = true;
        },
        OnGlobalRemoved};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kListener, &offered);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return offered;
}

bool LayerShellOffered() {
    const Globals* globals = TheGlobals();
    return globals && globals->layerShell;
}

bool ShowOverlay(QWidget& window, QPoint place) {
    if (!LayerShellOffered() || !SurfaceOf(window)) return false;
    // The role made next belongs to the widget's QWindow and deletes itself on hiding, so its
    // pointer is not kept.
    if (RoleOf<Overlay>(window)) return true;
    (new Overlay(window, *TheGlobals()))->Show(place);
    return true;
}

bool MoveOverlay(QWidget& window, QPoint place) {
    Overlay* overlay = RoleOf<Overlay>(window);
    if (!overlay) return false;
    overlay->Move(place);
    wl_display_flush(TheGlobals()->display);
    return true;
}

// The start makes up for travel since the press. With the window at (100, 100), a press at (150,
// 120) and the pointer now at (160, 125), the drag starts from (110, 105) with its grip at (50,
// 20).
bool DragOverlay(QWidget& window, QPoint pressGlobal, QPoint pointerGlobal) {
    Overlay* overlay = RoleOf<Overlay>(window);
    return overlay &&
           overlay->StartDrag(*TheGlobals(), window.pos() + (pointerGlobal - pressGlobal), pressGlobal - window.pos());
}

bool HasRole(const QWidget& window) { return RoleOf<Role>(window) != nullptr; }

bool ShowPopup(QWidget& popup, QWidget& parent, QPoint at, bool grab) {
    wl_surface* surface = SurfaceOf(popup);
    auto* overlay = RoleOf<Overlay>(parent);
    auto* parentPopup = RoleOf<Popup>(parent);
    // Checked before anything is created. A parent with a role implies that the globals were
    // bound, so TheGlobals() is not null by the time it is dereferenced.
    if ((!overlay && !parentPopup) || !surface || !TheGlobals()->wmBaseHere) return false;
    const Globals& globals = *TheGlobals();
    xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(globals.wmBaseHere, surface);
    xdg_positioner* positioner = PositionerAt(globals, at, popup.size());
    // A layer surface adopts its popups; a popup is named as a popup's parent.
    xdg_popup* xdgPopup = xdg_surface_get_popup(xdgSurface, parentPopup ? parentPopup->Surface() : nullptr, positioner);
    // The popup has taken over the positioner's state at creation and no longer needs it.
    xdg_positioner_destroy(positioner);
    if (overlay) overlay->AdoptPopup(xdgPopup);
    (new Popup(popup, parent, xdgSurface, xdgPopup))->Show(globals, grab && !parentPopup);
    return true;
}

}  // namespace platform::native::wayland
