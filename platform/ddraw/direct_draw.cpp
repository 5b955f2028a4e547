// The DirectDraw object: clippers and surfaces, and the test hooks that change
// the emulated display.
#include <atomic>
#include <mutex>
#include <new>

#include "platform/ddraw.h"
#include "platform/ddraw/display.h"
#include "platform/ddraw_testing.h"
#include "platform/gdi/bitmap_file.h"
#include "platform/gdi/pixels.h"
#include "platform/testing/faults.h"

// Only names the interface: a query for it is answered with the same object as one for
// IID_IDirectDraw2.
const IID IID_IDirectDraw = {0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectDraw2 = {0xB3A6F3E0, 0x2B43, 0x11CF, {0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};

namespace {

// Holds nothing but the window. Each surface is given that window when it is made, so a later
// SetCooperativeLevel reaches only surfaces made after it.
class DirectDraw final : public platform::RefCounted<IDirectDraw2> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        return platform::AnswerQuery<IDirectDraw2>(this, {&IID_IUnknown, &IID_IDirectDraw, &IID_IDirectDraw2}, iid,
                                                   object);
    }

    HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) override {
        if (clipper == nullptr || flags != 0 || outer != nullptr) return DDERR_INVALIDPARAMS;
        *clipper = platform::ddraw::NewClipper();
        return DD_OK;
    }

    HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, IUnknown* outer) override {
        if (surface == nullptr) return DDERR_INVALIDPARAMS;
        *surface = nullptr;
        // A pixel format of the caller's own is refused because surfaces take the display's
        // format.
        if (desc == nullptr || desc->dwSize != DDSURFACEDESC_SIZE || outer != nullptr || !(desc->dwFlags & DDSD_CAPS) ||
            (desc->dwFlags & DDSD_PIXELFORMAT))
            return DDERR_INVALIDPARAMS;
        // Held until the surface is made, because its constructor enters it in the shared display
        // state without locking.
        std::lock_guard lock(platform::ddraw::DisplayMutex());
        if (desc->ddsCaps.dwCaps == DDSCAPS_PRIMARYSURFACE) {
            *surface = platform::ddraw::NewSurface(m_window.load(), 0, 0);
            return DD_OK;
        }
        const DWORD sized = DDSD_WIDTH | DDSD_HEIGHT;
        // Width 0 must not pass, since NewSurface would take it for a primary surface. The area is
        // reckoned in std::size_t rather than DWORD, and the limit divided by 4 leaves room for
        // four bytes a pixel.
        if (desc->ddsCaps.dwCaps != DDSCAPS_OFFSCREENPLAIN || (desc->dwFlags & sized) != sized || desc->dwWidth == 0 ||
            desc->dwHeight == 0 || desc->dwWidth > platform::MaxBitmapSide ||
            desc->dwHeight > platform::MaxBitmapSide ||
            std::size_t{desc->dwWidth} * desc->dwHeight > platform::MaxBitmapBytes / 4)
            return DDERR_INVALIDPARAMS;
        // Asked only once the description has passed every check; a primary surface never gets
        // here.
        if (!platform::faults::TakeOffscreenSurface()) return E_OUTOFMEMORY;
        try {
            *surface = platform::ddraw::NewSurface(m_window.load(), static_cast<int>(desc->dwWidth),
                                                   static_cast<int>(desc->dwHeight));
        } catch (const std::bad_alloc&) {
            // The assignment never took place, so the caller's pointer is still the null set at
            // the top.
            return E_OUTOFMEMORY;
        }
        return DD_OK;
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
        if (flags != DDSCL_NORMAL) return DDERR_UNSUPPORTED;
        m_window.store(window);
        return DD_OK;
    }

private:
    // Atomic because SetCooperativeLevel stores it without taking the display mutex.
    std::atomic<HWND> m_window{nullptr};
};

}  // namespace

HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** directDraw, IUnknown* outer) {
    if (directDraw == nullptr) return DDERR_INVALIDPARAMS;
    *directDraw = nullptr;
    if (driver != nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
    if (platform::faults::DirectDrawUnavailable()) return E_FAIL;
    *directDraw = new DirectDraw;
    return DD_OK;
}

namespace platform::testing {

void SetDisplayBitsPerPixel(int bitsPerPixel) {
    // Surfaces read the depth under this mutex when they allocate, so it must not change halfway
    // through.
    std::lock_guard lock(ddraw::DisplayMutex());
    SetEmulatedDisplayBitsPerPixel(bitsPerPixel);
}

void ChangeDisplayMode(int bitsPerPixel, bool restoreSucceeds) {
    // One lock spans both steps, so no Restore or CreateSurface can come between the new depth and
    // the loss of the old surfaces.
    std::lock_guard lock(ddraw::DisplayMutex());
    SetEmulatedDisplayBitsPerPixel(bitsPerPixel);
    ddraw::LoseAllSurfaces(restoreSucceeds);
}

void SetBlitterBusy(int calls) {
    std::lock_guard lock(ddraw::DisplayMutex());
    // The qualification matters: without it the function would call itself.
    ddraw::SetBlitterBusy(calls);
}

}  // namespace platform::testing
