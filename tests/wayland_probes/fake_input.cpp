// A pointer, a keyboard and a touch screen of the probe's own on KWin (KDE's
// fake input), driven line by line on standard input:
//   move X Y         the pointer to X, Y of the desktop, as a tablet or a
//                    virtual machine's pointer reports it (absolute)
//   by DX DY         the pointer by DX, DY, as a mouse reports it (relative)
//   click BUTTON     press and release: left, right
//   press BUTTON, release BUTTON
//   key NAME         press and release; NAME is a key (Up, Down, Left, Right,
//                    Home, End, Return, Escape, F4) or keys joined by "+"
//                    (Alt+F4),
//                    pressed in order and released in reverse
//   touch down X Y, touch move X Y, touch up, touch cancel
//                    one finger on the desktop
// Each line is answered with "ok" once the compositor has handled it.
#include <cstdint>
#include <cstring>
#include <iostream>
#include <linux/input-event-codes.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

namespace {

// Version 4 brings keys.
constexpr std::uint32_t kVersion = 4;
constexpr std::uint32_t kFinger = 0;

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= kVersion)
        *static_cast<org_kde_kwin_fake_input**>(data) = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, kVersion));
}
void OnGlobalRemoved(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemoved};

void Button(org_kde_kwin_fake_input* input, const std::string& command, const std::string& name) {
    const std::uint32_t button = name == "right" ? BTN_RIGHT : BTN_LEFT;
    if (command != "release") org_kde_kwin_fake_input_button(input, button, WL_POINTER_BUTTON_STATE_PRESSED);
    if (command != "press") org_kde_kwin_fake_input_button(input, button, WL_POINTER_BUTTON_STATE_RELEASED);
}

void Keys(org_kde_kwin_fake_input* input, const std::string& names) {
    static const std::map<std::string, std::uint32_t> kCodes{
        {"Up", KEY_UP},      {"Down", KEY_DOWN}, {"Left", KEY_LEFT},   {"Right", KEY_RIGHT}, {"Return", KEY_ENTER},
        {"Escape", KEY_ESC}, {"F4", KEY_F4},     {"Alt", KEY_LEFTALT}, {"Home", KEY_HOME},   {"End", KEY_END}};
    std::vector<std::uint32_t> codes;
    std::istringstream parts(names);
    for (std::string name; std::getline(parts, name, '+');)
        if (const auto code = kCodes.find(name); code != kCodes.end()) codes.push_back(code->second);
    for (const std::uint32_t code : codes)
        org_kde_kwin_fake_input_keyboard_key(input, code, WL_KEYBOARD_KEY_STATE_PRESSED);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        org_kde_kwin_fake_input_keyboard_key(input, *code, WL_KEYBOARD_KEY_STATE_RELEASED);
}

void Touch(org_kde_kwin_fake_input* input, const std::string& what) {
    if (what == "down" || what == "move") {
        double x = 0, y = 0;
        std::cin >> x >> y;
        (what == "down" ? org_kde_kwin_fake_input_touch_down : org_kde_kwin_fake_input_touch_motion)(
            input, kFinger, wl_fixed_from_double(x), wl_fixed_from_double(y));
    } else if (what == "up") {
        org_kde_kwin_fake_input_touch_up(input, kFinger);
    } else if (what == "cancel") {
        org_kde_kwin_fake_input_touch_cancel(input);
    }
    org_kde_kwin_fake_input_touch_frame(input);
}

void Pointer(org_kde_kwin_fake_input* input, const std::string& command) {
    double x = 0, y = 0;
    std::cin >> x >> y;
    (command == "move" ? org_kde_kwin_fake_input_pointer_motion_absolute : org_kde_kwin_fake_input_pointer_motion)(
        input, wl_fixed_from_double(x), wl_fixed_from_double(y));
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return 1;
    org_kde_kwin_fake_input* input = nullptr;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &input);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    if (!input) return 1;
    org_kde_kwin_fake_input_authenticate(input, "velomire tests", "drives the clock under test");

    std::string command, argument;
    while (std::cin >> command) {
        if (command == "move" || command == "by") {
            Pointer(input, command);
        } else if (command == "click" || command == "press" || command == "release") {
            std::cin >> argument;
            Button(input, command, argument);
        } else if (command == "key") {
            std::cin >> argument;
            Keys(input, argument);
        } else if (command == "touch") {
            std::cin >> argument;
            Touch(input, argument);
        }
        wl_display_roundtrip(display);
        std::cout << "ok" << std::endl;
    }
    org_kde_kwin_fake_input_destroy(input);
    wl_display_disconnect(display);
    return 0;
}
