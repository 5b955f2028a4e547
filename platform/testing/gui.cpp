// The application object and event-loop callbacks that GUI tests need.
#include "platform/native/native.h"
#include "platform/testing.h"

namespace platform::testing {

void RunSoon(std::function<void()> callback, int delayMilliseconds) {
    native::RunOnUiThread(std::move(callback), delayMilliseconds);
}

void StartGuiForTests() { native::StartHeadlessApplication(); }

}  // namespace platform::testing
