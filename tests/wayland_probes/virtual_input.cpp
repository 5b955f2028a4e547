// A pointer and a keyboard of the probe's own (the wlr virtual pointer and
// the virtual keyboard), since a headless compositor has none, driven line by
// line on standard input:
//   move X Y       to the point X, Y of the output or of the area
//   area W H       the compositor's layout of outputs is W x H (with more
//                  than one output; the first output's size until then)
//   click BUTTON   press and release: left, right
//   press BUTTON, release BUTTON
//   key NAME       press and release: Up, Down, Left, Right, Return, Escape
// Each line is answered with "ok" once the compositor has handled it. The
// devices live as long as the probe: a device that comes and goes while a
// popup holds the grab would end the grab.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <iostream>
#include <linux/input-event-codes.h>
#include <map>
#include <string>
#include <wayland-client.h>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

constexpr std::uint32_t kExtent = 100000;

struct Globals {
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
    wl_seat* seat = nullptr;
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
const wl_output_listener kOutputListener{OnGeometry, OnMode, nullptr, nullptr, nullptr, nullptr};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto& globals = *static_cast<Globals*>(data);
    if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        globals.manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        globals.keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals.seat) {
        globals.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && !globals.output) {
        globals.output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
        wl_output_add_listener(globals.output, &kOutputListener, &globals);
    }
}
void OnGlobalRemoved(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemoved};

std::uint32_t Scaled(int point, int size) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(point) * kExtent / static_cast<std::uint64_t>(size));
}

void Button(zwlr_virtual_pointer_v1* pointer, const std::string& name, std::uint32_t state) {
    zwlr_virtual_pointer_v1_button(pointer, 0, name == "right" ? BTN_RIGHT : BTN_LEFT, state);
    zwlr_virtual_pointer_v1_frame(pointer);
}

// The US layout, named for the compositor to compile, which then hands its
// clients the whole keymap.
zwp_virtual_keyboard_v1* MakeKeyboard(const Globals& globals) {
    if (!globals.keyboards || !globals.seat) return nullptr;
    const char keymap[] =
        "xkb_keymap { xkb_keycodes { include \"evdev+aliases(qwerty)\" }; xkb_types { include \"complete\" }; "
        "xkb_compat { include \"complete\" }; xkb_symbols { include \"pc+us+inet(evdev)\" }; };";
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, keymap, sizeof keymap) != static_cast<ssize_t>(sizeof keymap)) return nullptr;
    zwp_virtual_keyboard_v1* keyboard =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals.keyboards, globals.seat);
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, sizeof keymap);
    close(fd);
    return keyboard;
}

void Key(zwp_virtual_keyboard_v1* keyboard, const std::string& name) {
    static const std::map<std::string, std::uint32_t> kCodes{{"Up", KEY_UP},        {"Down", KEY_DOWN},
                                                             {"Left", KEY_LEFT},    {"Right", KEY_RIGHT},
                                                             {"Return", KEY_ENTER}, {"Escape", KEY_ESC}};
    const auto code = kCodes.find(name);
    if (!keyboard || code == kCodes.end()) return;
    zwp_virtual_keyboard_v1_key(keyboard, 0, code->second, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(keyboard, 0, code->second, WL_KEYBOARD_KEY_STATE_RELEASED);
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return 1;
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);
    if (!globals.manager || globals.width == 0) return 1;
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, nullptr);
    zwp_virtual_keyboard_v1* keyboard = MakeKeyboard(globals);

    std::string command;
    while (std::cin >> command) {
        if (command == "area") {
            std::cin >> globals.width >> globals.height;
        } else if (command == "move") {
            int x = 0, y = 0;
            std::cin >> x >> y;
            zwlr_virtual_pointer_v1_motion_absolute(pointer, 0, Scaled(x, globals.width), Scaled(y, globals.height),
                                                    kExtent, kExtent);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (command == "click" || command == "press" || command == "release") {
            std::string button;
            std::cin >> button;
            if (command != "release") Button(pointer, button, WL_POINTER_BUTTON_STATE_PRESSED);
            if (command != "press") Button(pointer, button, WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (command == "key") {
            std::string name;
            std::cin >> name;
            Key(keyboard, name);
        }
        wl_display_roundtrip(display);
        std::cout << "ok" << std::endl;
    }
    wl_display_disconnect(display);
    return 0;
}
