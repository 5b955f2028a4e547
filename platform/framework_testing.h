// Test-only controls of the framework. Never called by the program.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace platform::testing {

// While set, message boxes are recorded here instead of shown, and answer IDOK
// (IDNO when they ask);
// whenShown, when given, runs as each box comes (to look at the program then).
struct ShownMessageBox {
    std::string caption;
    std::string text;
    UINT type;
    HWND owner;
};
void CaptureMessageBoxes(std::vector<ShownMessageBox>* boxes, std::function<void()> whenShown = {});

}  // namespace platform::testing
