// How the DirectDraw stand-in puts pixels into a window: straight into the X11
// window through shared memory where the display allows it, with the window's
// stored picture kept for repaints; otherwise through the stored picture and a
// repaint request. Never waits for the user-interface thread.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace platform {

// Puts a block of XRGB pixels at x, y of the window (window coordinates, already
// clipped to the window), clipped to the window region.
void PresentToWindow(HWND window, int x, int y, const std::uint32_t* xrgb, int width, int height, int strideInPixels);

}  // namespace platform
