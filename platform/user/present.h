// How the DirectDraw stand-in puts pixels into a window: straight into the X11
// window through shared memory where the display allows it, with the window's
// stored picture kept for repaints; otherwise through the stored picture and a
// repaint request. Never waits for the user-interface thread.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace platform {

// Puts a block of XRGB pixels at x, y of the window (window coordinates, already
// clipped to the window), clipped to the window region. The window's picture
// writes after it.
std::uint64_t PresentToWindow(HWND window, int x, int y, const std::uint32_t* xrgb, int width, int height,
                              int strideInPixels);
// False while nobody can see the window (see native::Window::Seen).
bool WindowSeen(HWND window);
// Called with each window about to be painted, to bring its picture up to
// date first; set by the DirectDraw stand-in.
void SetPictureRefresher(void (*refresh)(HWND window));
void RefreshPicture(HWND window);

// How many times anything wrote the window's picture (0 for no window): a
// writer that finds the count its last write left knows the picture still
// holds what it wrote.
std::uint64_t PictureWrites(HWND window);

}  // namespace platform
