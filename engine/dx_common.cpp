/*
 * Creates surfaces, exchanging the first interface for IDirectDrawSurface3, and lends out their
 * device contexts with null checks.
 */
#include "engine/dx_common.h"

bool CreateSurface3(IDirectDraw2* directDraw, DDSURFACEDESC& desc, IDirectDrawSurface3** surface) {
    *surface = nullptr;
    IDirectDrawSurface* first = nullptr;
    if (FAILED(directDraw->CreateSurface(&desc, &first, nullptr))) return false;
    HRESULT hr = first->QueryInterface(IID_IDirectDrawSurface3, reinterpret_cast<void**>(surface));
    // The queried interface holds a reference of its own; after a failed query this release frees
    // the surface.
    first->Release();
    if (FAILED(hr)) *surface = nullptr;
    return SUCCEEDED(hr);
}

HDC SurfaceDC(IDirectDrawSurface3* surface) {
    HDC dc = nullptr;
    if (surface == nullptr || FAILED(surface->GetDC(&dc))) return nullptr;
    return dc;
}

BOOL GiveBackSurfaceDC(IDirectDrawSurface3* surface, HDC dc) {
    if (dc == nullptr || surface == nullptr) return FALSE;
    surface->ReleaseDC(dc);
    return TRUE;
}
