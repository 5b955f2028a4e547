// The toplevels a task bar would list (the wlr foreign toplevel manager), one
// line each on standard output: the app_id, a tab, the title. Ends with 1
// where the compositor offers no such list.
#include <cstdint>
#include <cstring>
#include <iostream>
#include <list>
#include <string>
#include <wayland-client.h>

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace {

struct Toplevel {
    std::string appId, title;
    bool closed = false;
};

void OnTitle(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
    static_cast<Toplevel*>(data)->title = title;
}
void OnAppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
    static_cast<Toplevel*>(data)->appId = appId;
}
void OnOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
void OnState(void*, zwlr_foreign_toplevel_handle_v1*, wl_array*) {}
void OnDone(void*, zwlr_foreign_toplevel_handle_v1*) {}
void OnClosed(void* data, zwlr_foreign_toplevel_handle_v1*) { static_cast<Toplevel*>(data)->closed = true; }
const zwlr_foreign_toplevel_handle_v1_listener kToplevelListener{OnTitle, OnAppId, OnOutput, OnOutput,
                                                                 OnState, OnDone,  OnClosed};

void OnToplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
    auto& toplevels = *static_cast<std::list<Toplevel>*>(data);
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kToplevelListener, &toplevels.emplace_back());
}
void OnFinished(void*, zwlr_foreign_toplevel_manager_v1*) {}
const zwlr_foreign_toplevel_manager_v1_listener kManagerListener{OnToplevel, OnFinished};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0)
        *static_cast<zwlr_foreign_toplevel_manager_v1**>(data) = static_cast<zwlr_foreign_toplevel_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_foreign_toplevel_manager_v1_interface, 1));
}
void OnGlobalRemoved(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemoved};

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return 1;
    zwlr_foreign_toplevel_manager_v1* manager = nullptr;
    wl_registry_add_listener(wl_display_get_registry(display), &kRegistryListener, &manager);
    wl_display_roundtrip(display);
    if (!manager) return 1;
    // Held in a list, as each handle's listener keeps its entry's address.
    std::list<Toplevel> toplevels;
    zwlr_foreign_toplevel_manager_v1_add_listener(manager, &kManagerListener, &toplevels);
    // The first roundtrip brings the handles, the second what each says.
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);
    for (const Toplevel& toplevel : toplevels)
        if (!toplevel.closed) std::cout << toplevel.appId << '\t' << toplevel.title << '\n';
    wl_display_disconnect(display);
    return 0;
}
