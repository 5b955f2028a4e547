// Dialog controls: child windows without a native window of their own, drawn
// by the window manager into their dialog's picture.
#pragma once

#include "platform/window.h"

namespace platform {

// A control of the dialog whose messages go to procedure(owner, ...).
HWND CreateControlWindow(HWND parent, WindowProcedure procedure, void* owner);
// SetWindowPos for a control, in its dialog's coordinates.
BOOL PlaceControl(HWND control, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
// Draws the dialog's background and visible controls into its picture.
void ComposeControls(HWND dialog);

}  // namespace platform
