// The emulated display's surfaces, shared by the DirectDraw object and its
// surfaces. Call everything but DisplayMutex with that mutex held.
#pragma once

#include <mutex>

#include "platform/ddraw.h"

namespace platform::ddraw {

// One lock serialises every call, so that a mode change, a blit between two
// surfaces and a presentation never interleave.
std::mutex& DisplayMutex();
IDirectDrawClipper* NewClipper();
// A primary surface (width 0) or an off-screen one; may throw std::bad_alloc.
IDirectDrawSurface* NewSurface(HWND cooperativeWindow, int width, int height);
// A display mode change: every surface loses its memory.
void LoseAllSurfaces(bool restoreSucceeds);
// The next `calls` blits or locks made without their wait flag find the blitter busy.
void SetBlitterBusy(int calls);

}  // namespace platform::ddraw
