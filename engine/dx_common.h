// Small DirectDraw helpers shared by the engine classes.
#pragma once

#include "platform/ddraw.h"

// Releases an owned interface, if any, and forgets it.
template <typename Interface>
void ReleaseInterface(Interface*& pointer) {
    if (pointer != nullptr) pointer->Release();
    pointer = nullptr;
}

// CreateSurface, then IDirectDrawSurface3 into *surface; the first interface is
// released either way. FALSE leaves *surface null.
bool CreateSurface3(IDirectDraw2* directDraw, DDSURFACEDESC& desc, IDirectDrawSurface3** surface);

// GetDC on a surface: null without a surface or on failure.
HDC SurfaceDC(IDirectDrawSurface3* surface);
// ReleaseDC on a surface, its result ignored: FALSE without a surface or context.
BOOL GiveBackSurfaceDC(IDirectDrawSurface3* surface, HDC dc);
