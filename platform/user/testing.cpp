// The application object and event-loop callbacks that GUI tests need.
#include "platform/native/native.h"
#include "platform/user/window_internal.h"
#include "platform/user_testing.h"

namespace platform::testing {

void RunSoon(std::function<void()> callback, int delayMilliseconds) {
    native::RunOnUiThread(std::move(callback), delayMilliseconds);
}

void StartGuiForTests() { native::StartHeadlessApplication(); }

std::vector<std::uint32_t> PaintedPixels(HWND window, int* width, int* height) {
    if (!IsWindow(window)) return {};
    return window->native->PaintedPixels(width, height);
}

}  // namespace platform::testing
