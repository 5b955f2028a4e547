// DirectDraw: a display object, surfaces in the display's pixel format, clippers.
//
// Contract:
// - Objects are reference counted; Release of the last reference destroys the
//   object. QueryInterface answers the identifiers declared here for its object
//   (a newer interface version adds nothing the clock uses, so each version is
//   the same object seen through its own identifier) and E_NOINTERFACE otherwise.
// - Every surface has the display format (platform/gdi_pixels.h) it had when it
//   was made or last restored; off-screen surfaces start black. Creation takes
//   DDSD_CAPS with DDSCAPS_PRIMARYSURFACE, or DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT
//   with DDSCAPS_OFFSCREENPLAIN; a pixel format cannot be requested.
// - Records carry their size: 108 for DDSURFACEDESC and 100 for DDBLTFX, the
//   sizes of the interface version the clock is written for. Other sizes give
//   DDERR_INVALIDPARAMS.
// - The primary surface is the desktop, in screen coordinates, as seen through
//   one window: the clipper's window, else the window of SetCooperativeLevel.
//   Blt to it (copies only, same size, no colour key) puts the pixels into that
//   window at its current place, clipped to the window and its region; pixels
//   elsewhere on the desktop are not drawn. The primary surface has no memory
//   of its own: Lock and GetDC on it give DDERR_UNSUPPORTED.
// - Blt on an off-screen surface copies (same size, DDBLT_KEYSRC for the
//   source key) or fills (DDBLT_COLORFILL: dwFillColor cut to the format's bits);
//   a null rectangle means the whole surface. With a clipper attached the
//   destination is clipped to the surface, without one a rectangle that does not
//   lie inside gives DDERR_INVALIDRECT. BltFast never clips: a source rectangle
//   that does not lie inside the destination at x, y gives DDERR_INVALIDRECT.
//   DDBLTFAST_SRCCOLORKEY leaves out the source pixels equal to its source key
//   (a surface without a key is copied whole).
// - Blits and locks finish at once. DDERR_WASSTILLDRAWING is only reported
//   while a test makes the blitter busy (platform/ddraw_testing.h), and only
//   to calls without DDBLT_WAIT, DDBLTFAST_WAIT or DDLOCK_WAIT.
// - A display mode change makes every surface lost: every call touching it
//   gives DDERR_SURFACELOST until Restore, which succeeds or gives
//   DDERR_WRONGMODE as the mode change decided. A restored surface has the new
//   display format and is black.
// - While a surface is locked or lends a device context (GetDC), blits to or from
//   it, Lock and GetDC give DDERR_SURFACEBUSY.
// - All objects may be used from any thread; calls are serialised.
#pragma once

#include "platform/com.h"
#include "platform/win_types.h"

constexpr HRESULT MakeDirectDrawResult(unsigned code) { return static_cast<HRESULT>(0x88760000u + code); }
constexpr HRESULT DD_OK = S_OK;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DDERR_INVALIDRECT = MakeDirectDrawResult(150);
constexpr HRESULT DDERR_SURFACEBUSY = MakeDirectDrawResult(430);
constexpr HRESULT DDERR_SURFACELOST = MakeDirectDrawResult(450);  // 0x887601C2
constexpr HRESULT DDERR_WASSTILLDRAWING = MakeDirectDrawResult(540);  // 0x8876021C
constexpr HRESULT DDERR_NOTLOCKED = MakeDirectDrawResult(584);
constexpr HRESULT DDERR_WRONGMODE = MakeDirectDrawResult(587);
constexpr HRESULT DDERR_NODC = MakeDirectDrawResult(591);

constexpr DWORD DDSCL_NORMAL = 0x00000008;

constexpr DWORD DDSD_CAPS = 0x00000001;
constexpr DWORD DDSD_HEIGHT = 0x00000002;
constexpr DWORD DDSD_WIDTH = 0x00000004;
constexpr DWORD DDSD_PITCH = 0x00000008;
constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;
constexpr DWORD DDSD_LPSURFACE = 0x00000800;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x00000020;
constexpr DWORD DDPF_RGB = 0x00000040;

constexpr DWORD DDBLT_COLORFILL = 0x00000400;
constexpr DWORD DDBLT_KEYSRC = 0x00008000;
constexpr DWORD DDBLT_WAIT = 0x01000000;
constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x00000000;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x00000001;
constexpr DWORD DDBLTFAST_WAIT = 0x00000010;
constexpr DWORD DDCKEY_SRCBLT = 0x00000008;
constexpr DWORD DDLOCK_WAIT = 0x00000001;

constexpr DWORD DDSURFACEDESC_SIZE = 108;
constexpr DWORD DDBLTFX_SIZE = 100;

struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};

struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
};

struct DDSCAPS {
    DWORD dwCaps;
};

struct DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    LPVOID lpSurface;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};

struct DDBLTFX {
    DWORD dwSize;
    DWORD dwFillColor;
};

struct IDirectDrawClipper : IUnknown {
    virtual HRESULT SetHWnd(DWORD flags, HWND window) = 0;
};

struct IDirectDrawSurface : IUnknown {
    virtual HRESULT Blt(RECT* destRect, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags, DDBLTFX* fx) = 0;
    virtual HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags) = 0;
    virtual HRESULT GetDC(HDC* dc) = 0;
    virtual HRESULT ReleaseDC(HDC dc) = 0;
    virtual HRESULT IsLost() = 0;
    virtual HRESULT Restore() = 0;
    // The whole surface only (rect null); *desc receives size, pitch, memory and format.
    virtual HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) = 0;
    virtual HRESULT Unlock(LPVOID memory) = 0;
    virtual HRESULT SetClipper(IDirectDrawClipper* clipper) = 0;
    virtual HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
};
struct IDirectDrawSurface3 : IDirectDrawSurface {};

struct IDirectDraw : IUnknown {
    virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) = 0;
    virtual HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, IUnknown* outer) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
};
struct IDirectDraw2 : IDirectDraw {};

extern const IID IID_IUnknown;
extern const IID IID_IDirectDraw;
extern const IID IID_IDirectDraw2;  // {B3A6F3E0-2B43-11CF-A2DE-00AA00B93356}
extern const IID IID_IDirectDrawSurface;
extern const IID IID_IDirectDrawSurface3;  // {DA044E00-69B2-11D0-A1D5-00AA00B8DFBB}
extern const IID IID_IDirectDrawClipper;

// Driver null (the active display); aggregation (outer) is not supported.
HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** directDraw, IUnknown* outer);
