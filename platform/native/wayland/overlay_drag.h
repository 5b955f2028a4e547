// A drag of an overlay, which the compositor does not draw: the overlay
// follows the pointer until a button is released, or the finger until the
// touch ends or is cancelled. Places on a surface during a press are relative
// to where the surface was at the press on sway, to where it is now on other
// compositors; a mouse is followed by its relative motion, the same on every
// one. A device that tells only its place (a tablet, a virtual machine's
// pointer), for which KWin sends no relative motion, and a finger are
// followed by their place on the surface where it is now; where relative
// motion comes, it alone is followed from then on.
#pragma once

#include <QPoint>
#include <QPointF>

#include <functional>
#include <wayland-client.h>

#include "relative-pointer-unstable-v1-client-protocol.h"

namespace platform::native::wayland {

class Drag {
public:
    struct Moves {
        QPoint start;                        // the overlay's place to start from
        QPoint grip;                         // where on it the drag holds it
        std::function<QPoint()> place;       // where it is now
        std::function<void(QPoint)> moveTo;  // moves it
        std::function<void()> ended;
    };

    // The seat's touch is followed too where it has had a touch screen, without
    // which it may refuse a wl_touch.
    Drag(wl_seat* seat, zwp_relative_pointer_manager_v1* relativePointers, Moves moves);
    ~Drag();
    Drag(const Drag&) = delete;
    Drag& operator=(const Drag&) = delete;

private:
    void FollowPlace(wl_fixed_t x, wl_fixed_t y);

    static void OnRelativeMotion(void* data, zwp_relative_pointer_v1*, std::uint32_t, std::uint32_t, wl_fixed_t dx,
                                 wl_fixed_t dy, wl_fixed_t, wl_fixed_t);
    static void OnPointerMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y);
    static void OnButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state);
    static void OnTouchMotion(void* data, wl_touch*, std::uint32_t, std::int32_t, wl_fixed_t x, wl_fixed_t y);
    static void OnTouchEnd(void* data, wl_touch*);

    static const zwp_relative_pointer_v1_listener kRelativeListener;
    static const wl_pointer_listener kPointerListener;
    static const wl_touch_listener kTouchListener;

    wl_pointer* m_pointer;
    zwp_relative_pointer_v1* m_relative;
    wl_touch* m_touch;
    Moves m_moves;
    bool m_relativeMotion = false;
    QPointF m_travel;
};

}  // namespace platform::native::wayland
