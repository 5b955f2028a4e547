// Test-only controls of the DirectDraw stand-in. Never called by the program.
#pragma once

namespace platform::testing {

// Emulates a display of 8 (system palette), 16 (5-6-5), 24 or 32 bits for
// surfaces made from now on; 0 returns to the real screen's format.
void SetDisplayBitsPerPixel(int bitsPerPixel);
// A display mode change to the given depth: every existing surface becomes
// lost, and its Restore will succeed or fail as chosen here.
void ChangeDisplayMode(int bitsPerPixel, bool restoreSucceeds);
// The next `calls` blits or locks made without their wait flag report
// DDERR_WASSTILLDRAWING.
void SetBlitterBusy(int calls);

}  // namespace platform::testing
