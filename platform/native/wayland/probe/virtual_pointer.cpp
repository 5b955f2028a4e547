// A pointer device of the probe's own (the wlr virtual pointer), since a
// headless compositor has none, driven line by line on standard input:
//   move X Y       to the output's point X, Y
//   click BUTTON   press and release: left, right
//   press BUTTON, release BUTTON
// Each line is answered with "ok" once the compositor has handled it.
#include <cstdint>
#include <cstring>
#include <iostream>
#include <linux/input-event-codes.h>
#include <string>
#include <wayland-client.h>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

// Drives a virtual pointer on a Wayland display from text commands. main connects and makes two
// round trips, in which the registry and output listeners fill one Globals with the pointer
// manager, the first output and its size. A pointer command then becomes requests closed by a
// frame, and a round trip comes before the answer. Positions go out as fractions of this extent,
// so Scaled and the extent sent with a motion must use the same value.
constexpr std::uint32_t kExtent = 100000;

struct Globals {
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
    wl_output* output = nullptr;
    int width = 0, height = 0;
};

void OnMode(void* data, wl_output*, std::uint32_t, std::int32_t width, std::int32_t height, std::int32_t) {
    auto& globals = *static_cast<Globals*>(data);
    globals.width = width;
    globals.height = height;
}
void OnGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const char*,
                const char*, std::int32_t) {}
// The output is bound at version 1, which has only the geometry and mode events, so the empty
// entries are not called. Binding a higher version in OnGlobal would need them filled.
const wl_output_listener kOutputListener{OnGeometry, OnMode, nullptr, nullptr, nullptr, nullptr};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto& globals = *static_cast<Globals*>(data);
    if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        globals.manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && !globals.output) {
        globals.output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
        wl_output_add_listener(globals.output, &kOutputListener, &globals);
    }
}
void OnGlobalRemoved(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemoved};

std::uint32_t Scaled(int point, int size) {
    // In 64 bits, since point times extent passes 32 bits from 42950 on. The middle of an output
    // 1920 wide, 960, gives 96000000 / 1920 = 50000, half the extent.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(point) * kExtent / static_cast<std::uint64_t>(size));
}

void Button(zwlr_virtual_pointer_v1* pointer, const std::string& name, std::uint32_t state) {
    zwlr_virtual_pointer_v1_button(pointer, 0, name == "right" ? BTN_RIGHT : BTN_LEFT, state);
    zwlr_virtual_pointer_v1_frame(pointer);
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return 1;
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    // The first round trip announces the globals and OnGlobal binds them; the output's mode
    // answers that binding, so it needs the second to arrive.
    wl_display_roundtrip(display);
    if (!globals.manager || globals.width == 0) return 1;
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, nullptr);

    std::string command;
    while (std::cin >> command) {
        if (command == "move") {
            int x = 0, y = 0;
            std::cin >> x >> y;
            zwlr_virtual_pointer_v1_motion_absolute(pointer, 0, Scaled(x, globals.width), Scaled(y, globals.height),
                                                    kExtent, kExtent);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (command == "click" || command == "press" || command == "release") {
            std::string button;
            std::cin >> button;
            // A click passes both tests, so it sends a press and then a release, each in a frame
            // of its own.
            if (command != "release") Button(pointer, button, WL_POINTER_BUTTON_STATE_PRESSED);
            if (command != "press") Button(pointer, button, WL_POINTER_BUTTON_STATE_RELEASED);
        }
        wl_display_roundtrip(display);
        std::cout << "ok" << std::endl;
    }
    wl_display_disconnect(display);
    return 0;
}
