/*
 * Follows a press with pointer and touch objects of its own on Qt's seat and turns their motion
 * into calls of moveTo. Motion arrives either as relative steps, summed from a fixed start, or as
 * a place on the surface, corrected by the grip; the first relative step shuts out the second way
 * for the rest of the drag. A release only calls ended, and the owner then destroys the Drag.
 */
#include "platform/native/wayland/overlay_drag.h"

#include <QInputDevice>

#include <algorithm>

namespace platform::native::wayland {
namespace {

bool TouchScreenPresent() {
    const auto devices = QInputDevice::devices();
    return std::any_of(devices.begin(), devices.end(), [](const QInputDevice* device) {
        return device->type() == QInputDevice::DeviceType::TouchScreen;
    });
}

}  // namespace

// m_relative is made from m_pointer, so m_pointer must stay declared before it.
Drag::Drag(wl_seat* seat, zwp_relative_pointer_manager_v1* relativePointers, Moves moves)
    : m_pointer(wl_seat_get_pointer(seat)),
      m_relative(relativePointers ? zwp_relative_pointer_manager_v1_get_relative_pointer(relativePointers, m_pointer)
                                  : nullptr),
      m_touch(TouchScreenPresent() ? wl_seat_get_touch(seat) : nullptr),
      m_moves(std::move(moves)) {
    wl_pointer_add_listener(m_pointer, &kPointerListener, this);
    if (m_relative) zwp_relative_pointer_v1_add_listener(m_relative, &kRelativeListener, this);
    if (m_touch) wl_touch_add_listener(m_touch, &kTouchListener, this);
}

Drag::~Drag() {
    if (m_touch) wl_touch_destroy(m_touch);
    if (m_relative) zwp_relative_pointer_v1_destroy(m_relative);
    wl_pointer_destroy(m_pointer);
}

// With the overlay at (110, 105) and the grip at (50, 20), an event at (55, 22) moves it to (115,
// 107).
void Drag::FollowPlace(wl_fixed_t x, wl_fixed_t y) {
    if (m_relativeMotion) return;
    m_moves.moveTo(m_moves.place() + QPoint(wl_fixed_to_int(x), wl_fixed_to_int(y)) - m_moves.grip);
}

void Drag::OnRelativeMotion(void* data, zwp_relative_pointer_v1*, std::uint32_t, std::uint32_t, wl_fixed_t dx,
                            wl_fixed_t dy, wl_fixed_t, wl_fixed_t) {
    auto& self = *static_cast<Drag*>(data);
    // An empty step must not set the flag, or a device that reports only places would no longer be
    // followed.
    if (dx == 0 && dy == 0) return;
    self.m_relativeMotion = true;
    // Summed unrounded, so slow motion is not lost: four steps of 0.25 make one pixel, though each
    // alone rounds to none.
    self.m_travel += QPointF(wl_fixed_to_double(dx), wl_fixed_to_double(dy));
    self.m_moves.moveTo(self.m_moves.start + self.m_travel.toPoint());
}

void Drag::OnPointerMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
    static_cast<Drag*>(data)->FollowPlace(x, y);
}

void Drag::OnButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state) {
    if (state == WL_POINTER_BUTTON_STATE_RELEASED) static_cast<Drag*>(data)->m_moves.ended();
}

void Drag::OnTouchMotion(void* data, wl_touch*, std::uint32_t, std::int32_t, wl_fixed_t x, wl_fixed_t y) {
    static_cast<Drag*>(data)->FollowPlace(x, y);
}

void Drag::OnTouchEnd(void* data, wl_touch*) { static_cast<Drag*>(data)->m_moves.ended(); }

const zwp_relative_pointer_v1_listener Drag::kRelativeListener{OnRelativeMotion};
// Each entry is filled, as libwayland aborts on a null one.
const wl_pointer_listener Drag::kPointerListener{
    [](void*, wl_pointer*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {},
    [](void*, wl_pointer*, std::uint32_t, wl_surface*) {},
    OnPointerMotion,
    OnButton,
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {}};
const wl_touch_listener Drag::kTouchListener{
    [](void*, wl_touch*, std::uint32_t, std::uint32_t, wl_surface*, std::int32_t, wl_fixed_t, wl_fixed_t) {},
    [](void* data, wl_touch* touch, std::uint32_t, std::uint32_t, std::int32_t) { OnTouchEnd(data, touch); },
    OnTouchMotion,
    [](void*, wl_touch*) {},
    OnTouchEnd,
    [](void*, wl_touch*, std::int32_t, wl_fixed_t, wl_fixed_t) {},
    [](void*, wl_touch*, std::int32_t, wl_fixed_t) {}};

}  // namespace platform::native::wayland
