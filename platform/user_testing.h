// Test-only controls of the window manager. Never called by the program.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/win_types.h"

namespace platform::testing {

// Creates the application object that windows and fonts need, once per process;
// headless (Qt's offscreen platform) unless QT_QPA_PLATFORM says otherwise.
void StartGuiForTests();

// Runs the callback on the user-interface thread once the event loop is running
// (after delayMilliseconds).
void RunSoon(std::function<void()> callback, int delayMilliseconds = 0);

// While set, TrackPopupMenu hands its menu to the chooser instead of showing
// it, and posts the command the chooser returns (0: none) as a user's choice.
void InterceptPopupMenus(std::function<UINT(HMENU menu, POINT at)> chooser);

// The window as an expose paints it into a transparent ARGB buffer (what a
// compositor receives): pixels row by row, width * height of them.
std::vector<std::uint32_t> PaintedPixels(HWND window, int* width, int* height);

}  // namespace platform::testing
