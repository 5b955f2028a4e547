// DirectDraw surfaces: software pixels in the display format, blits with colour
// keys, locks, device contexts, loss and restoration, and presentation.
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <vector>

#include "platform/ddraw.h"
#include "platform/ddraw/blit_queue.h"
#include "platform/ddraw/clipper.h"
#include "platform/ddraw/display.h"
#include "platform/ddraw/rects.h"
#include "platform/ddraw/showing.h"
#include "platform/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/pixels.h"
#include "platform/user/present.h"
#include "platform/window.h"

const IID IID_IDirectDrawSurface = {0x6C14DB81, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectDrawSurface3 = {0xDA044E00, 0x69B2, 0x11D0, {0xA1, 0xD5, 0x00, 0xAA, 0x00, 0xB8, 0xDF, 0xBB}};

namespace {

using platform::PixelBuffer;
using platform::PixelStore;
using platform::ddraw::Clipper;
using platform::ddraw::ClipToBounds;
using platform::ddraw::KeptBlit;
using platform::ddraw::RectOr;
using platform::ddraw::ValidRect;

class Surface;

// One lock serialises every call, so that a mode change, a blit between two
// surfaces and a presentation never interleave.
struct Display {
    std::mutex mutex;
    // Every living surface, not owned: the constructor enters it and the destructor takes it out.
    std::set<Surface*> surfaces;
    std::vector<Surface*> keeping;  // those with blits kept
    // Counts down with each call refused as busy.
    int busyCalls = 0;
    // One counter for all surfaces, so no two contents share a version, even when a new surface
    // gets the address of a freed one.
    std::uint64_t versions = 0;
};

Display& display() {
    static Display instance;
    return instance;
}

// The part where two blocks of one size of a buffer differ, relative to their
// top left corners.
RECT DifferingPart(const PixelBuffer& pixels, const RECT& a, const RECT& b) {
    const int width = a.right - a.left, height = a.bottom - a.top;
    // Starts inside out, so that the first differing pixel sets all four sides. In a 32 by 32
    // block whose only difference is at (5, 7), the part becomes {5, 7, 6, 8}.
    RECT part{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels.read(a.left + x, a.top + y) != pixels.read(b.left + x, b.top + y))
                part = RECT{std::min<LONG>(part.left, x), std::min<LONG>(part.top, y),
                            std::max<LONG>(part.right, x + 1), std::max<LONG>(part.bottom, y + 1)};
    // Blocks that are alike leave {width, height, 0, 0}, which is made the usual empty rectangle.
    return platform::ddraw::IsEmpty(part) ? RECT{0, 0, 0, 0} : part;
}

// A call without its wait flag may find the blitter busy (only when a test says so).
bool blitterBusy(bool wait) {
    Display& d = display();
    if (wait || d.busyCalls == 0) return false;
    // After SetBlitterBusy(2) two calls without the wait flag are refused and the third goes
    // through; calls that wait use up none.
    --d.busyCalls;
    return true;
}

class Surface final : public platform::RefCounted<IDirectDrawSurface3> {
public:
    // A primary surface (width 0) or an off-screen one.
    Surface(HWND cooperativeWindow, int width, int height)
        : m_cooperativeWindow(cooperativeWindow), m_width(width), m_height(height) {
        allocate();
        // Comes after the allocation: if that throws, no destructor runs to take the surface out
        // of the set again. The caller holds the display lock.
        display().surfaces.insert(this);
    }
    ~Surface() override {
        // The mutex is not recursive, so the last Release of a surface must come from code that
        // does not hold it.
        std::lock_guard lock(display().mutex);
        // Blits kept by other surfaces may still read these pixels through a bare pointer, so they
        // are done before the pixels go.
        settleAll();
        display().surfaces.erase(this);
        platform::ReleaseSurfaceDC(m_dc);
        if (m_clipper) m_clipper->Release();
    }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        return platform::AnswerQuery<IDirectDrawSurface3>(
            this, {&IID_IUnknown, &IID_IDirectDrawSurface, &IID_IDirectDrawSurface3}, iid, object);
    }

    HRESULT Blt(RECT* destRect, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags, DDBLTFX* fx) override {
        std::lock_guard lock(display().mutex);
        if (!isPrimary()) settleAll();  // a presentation settles only what it shows
        if (flags & DDBLT_COLORFILL) return fill(destRect, flags, fx);
        // The cast gives null for a null source as well as for a surface of another class, so one
        // test refuses both.
        auto* from = dynamic_cast<Surface*>(source);
        if (from == nullptr || from->isPrimary()) return DDERR_INVALIDPARAMS;
        RECT src = RectOr(sourceRect, from->m_width, from->m_height);
        if (!ValidRect(src, from->m_width, from->m_height)) return DDERR_INVALIDRECT;
        if (HRESULT hr = readyToBlit(*from, flags & DDBLT_WAIT); hr != DD_OK) return hr;
        if (isPrimary()) return (flags & DDBLT_KEYSRC) ? DDERR_UNSUPPORTED : present(destRect, *from, src);
        RECT dest = RectOr(destRect, m_width, m_height);
        // There is no stretching: both blocks must have the same size.
        if (dest.right - dest.left != src.right - src.left || dest.bottom - dest.top != src.bottom - src.top)
            return DDERR_UNSUPPORTED;
        // With a clipper a block may reach over the surface's edge and is cut; without one it is
        // refused. The clipper's window plays no part here, only for the primary surface.
        if (m_clipper)
            ClipToBounds(dest, src, whole());
        else if (!ValidRect(dest, m_width, m_height))
            return DDERR_INVALIDRECT;
        // Done at once, unlike a BltFast: settleAll above has already done the earlier blits, so
        // the order holds.
        copyFrom(*from, src, dest.left, dest.top, (flags & DDBLT_KEYSRC) != 0);
        touched();
        return DD_OK;
    }

    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags) override {
        std::lock_guard lock(display().mutex);
        auto* from = dynamic_cast<Surface*>(source);
        if (from == nullptr || from->isPrimary() || isPrimary()) return DDERR_UNSUPPORTED;
        RECT src = RectOr(sourceRect, from->m_width, from->m_height);
        RECT dest{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + (src.right - src.left)),
                  static_cast<LONG>(y + (src.bottom - src.top))};
        // The unsigned test comes first: an x of 0xFFFFFFF0 would turn into -16 as a LONG. A
        // clipper is not consulted, so a block that reaches outside fails rather than being cut.
        if (x > static_cast<DWORD>(m_width) || y > static_cast<DWORD>(m_height) ||
            !ValidRect(src, from->m_width, from->m_height) || !ValidRect(dest, m_width, m_height))
            return DDERR_INVALIDRECT;
        // Loss, locks and busyness are reported now, since the blit itself is done later, when no
        // caller is there to be told.
        if (HRESULT hr = readyToBlit(*from, flags & DDBLTFAST_WAIT); hr != DD_OK) return hr;
        keep(*from, src, dest.left, dest.top, (flags & DDBLTFAST_SRCCOLORKEY) != 0);
        return DD_OK;
    }

    HRESULT GetDC(HDC* dc) override {
        std::lock_guard lock(display().mutex);
        if (dc == nullptr) return DDERR_INVALIDPARAMS;
        *dc = nullptr;
        // The kept blits come before whatever the caller draws, and blits of other surfaces may
        // still have to read the old pixels.
        settleAll();
        if (HRESULT hr = ownMemoryReady(); hr != DD_OK) return hr;
        // The new version is set before the caller draws. Until ReleaseDC, blits from or to this
        // surface are refused, so none records a half-drawn content.
        touched();
        m_dc = *dc = platform::CreateSurfaceDC(m_pixels);
        return DD_OK;
    }

    HRESULT ReleaseDC(HDC dc) override {
        std::lock_guard lock(display().mutex);
        // The null test is needed because m_dc is null while no context is out, and a null handle
        // would match it.
        if (dc == nullptr || dc != m_dc) return DDERR_INVALIDPARAMS;
        platform::ReleaseSurfaceDC(m_dc);
        m_dc = nullptr;
        return DD_OK;
    }

    HRESULT IsLost() override {
        std::lock_guard lock(display().mutex);
        return m_lost ? DDERR_SURFACELOST : DD_OK;
    }

    HRESULT Restore() override {
        std::lock_guard lock(display().mutex);
        if (!m_lost) return DD_OK;
        if (!m_restorable) return DDERR_WRONGMODE;
        // Blits accepted before must be done with the old pixels, which allocate replaces.
        settleAll();
        // Takes the display's present depth, so the surface may come back in another format, and
        // its former picture is not carried over. If this throws, the surface stays lost.
        allocate();
        m_lost = false;
        return DD_OK;
    }

    HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE) override {
        std::lock_guard lock(display().mutex);
        // Only the whole surface can be locked.
        if (rect != nullptr || desc == nullptr || desc->dwSize != DDSURFACEDESC_SIZE) return DDERR_INVALIDPARAMS;
        settleAll();
        if (HRESULT hr = ownMemoryReady(); hr != DD_OK) return hr;
        // Asked last, so that a call refused for another reason does not use up one of the busy
        // calls.
        if (blitterBusy(flags & DDLOCK_WAIT)) return DDERR_WASSTILLDRAWING;
        touched();
        describe(*desc);
        m_locked = true;
        return DD_OK;
    }

    HRESULT Unlock(LPVOID) override {
        std::lock_guard lock(display().mutex);
        if (!m_locked) return DDERR_NOTLOCKED;
        m_locked = false;
        return DD_OK;
    }

    HRESULT SetClipper(IDirectDrawClipper* clipper) override {
        std::lock_guard lock(display().mutex);
        auto* ours = dynamic_cast<Clipper*>(clipper);
        if (clipper != nullptr && ours == nullptr) return DDERR_INVALIDPARAMS;
        // Taken before the old one is released: setting the same clipper again could otherwise
        // free it in between. Null merely detaches the old one.
        if (ours) ours->AddRef();
        if (m_clipper) m_clipper->Release();
        m_clipper = ours;
        return DD_OK;
    }

    HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) override {
        std::lock_guard lock(display().mutex);
        if (flags != DDCKEY_SRCBLT) return DDERR_UNSUPPORTED;
        settleAll();
        if (key)
            m_key = key->dwColorSpaceLowValue & platform::PixelMask(m_pixels->buffer.format);
        else
            m_key.reset();
        return DD_OK;
    }

    // Does the blits kept for every surface. Called with the display lock
    // held, before anything reads a surface or changes it other than by a blit.
    static void settleAll() {
        settleKeeping([](const Surface&) { return true; });
    }

    // Before the window is painted: the surfaces shown in it show what their
    // blits have made since.
    static void RefreshShownIn(HWND window) {
        // Takes the lock itself, so it must not be called with the lock held.
        std::lock_guard lock(display().mutex);
        for (Surface* surface : display().surfaces) {
            if (!surface->m_showing.ShownIn(window)) continue;
            surface->settle();
            surface->m_showing.ShowAgain(surface->m_pixels->buffer);
        }
    }

    // Called with the display lock held.
    void loseMemory(bool restorable) {
        // Only marks the surface. The old pixels stay until Restore replaces them, and
        // RefreshShownIn can still show them.
        m_lost = true;
        m_restorable = restorable;
    }

private:
    // Width 0 is the mark of a primary surface, which has no pixels of its own; CreateSurface
    // refuses it for off-screen ones.
    bool isPrimary() const { return m_width == 0; }

    void allocate() {
        auto format = platform::DisplayFormatOfDepth(platform::DisplayBitsPerPixel());
        m_pixels = std::make_shared<PixelStore>(format, m_width, m_height, false);
        touched();
    }

    RECT whole() const { return RECT{0, 0, m_width, m_height}; }

    // The pixels changed other than by the kept blits.
    void touched() {
        // A kept blit records its source's version, so a new one stops a blit from the changed
        // content passing for the same blit as before. Callers with blits pending settle them
        // first.
        m_version = ++display().versions;
        m_blits.Forget();
        m_showing.Changed(whole());
    }

    // A fast blit is kept, to be done when something next looks at either
    // surface; what the kept blits of others read must not change before, and
    // a blit from itself reads what the blits before it wrote.
    void keep(Surface& from, const RECT& src, int x, int y, bool keyed) {
        settleKeeping([this](const Surface& surface) { return surface.m_blits.Reads(this); });
        // Brings the source's pixels and version up to date, so that the version recorded below is
        // that of the content the blit will read.
        from.settle();
        // A surface stands in the list exactly while it has blits pending; entering it only when
        // the queue is empty keeps it from standing there twice.
        if (m_blits.Empty()) display().keeping.push_back(this);
        // The key is copied, so the blit keeps the one in force at the call. Keyed with no key set
        // means a plain copy.
        m_blits.Add(KeptBlit{&from, from.m_version, keyed ? from.m_key : std::nullopt, src, POINT{x, y}});
    }

    template <class Test>
    static void settleKeeping(Test test) {
        std::vector<Surface*>& keeping = display().keeping;
        for (std::size_t i = 0; i < keeping.size();) {
            // The index stays put after a settle, because the surface erases itself and the next
            // one moves into its place. A settle that left it in the list would loop for ever.
            if (test(*keeping[i]))
                keeping[i]->settle();  // leaves the list
            else
                ++i;
        }
    }

    // Does the kept blits where they change the picture.
    void settle() {
        if (m_blits.Empty()) return;
        // The buffer still holds the last frame, so only the area where the new blits give
        // something else needs drawing.
        const RECT changed = m_blits.Changed([this](const void* source, const RECT& a, const RECT& b) {
            // What a blit from the surface itself reads is not in its pixels yet.
            if (source == this) return RECT{0, 0, a.right - a.left, a.bottom - a.top};
            return DifferingPart(static_cast<const Surface*>(source)->m_pixels->buffer, a, b);
        });
        if (!platform::ddraw::IsEmpty(changed)) {
            // Every pending blit that touches the area is drawn again in its order, not only those
            // that are new, since blits above and below make up the picture together.
            for (const KeptBlit& blit : m_blits.Pending()) {
                const RECT target = platform::ddraw::Intersection(blit.Target(), changed);
                if (platform::ddraw::IsEmpty(target)) continue;
                // Moves the source block by as much as the target was cut. A blit to (100, 50)
                // from {32, 0, 64, 32}, with only {110, 50, 120, 60} changed, copies 10 by 10
                // pixels from (42, 0).
                const int dx = target.left - blit.to.x, dy = target.top - blit.to.y;
                platform::CopyPixels(m_pixels->buffer, target.left, target.top,
                                     static_cast<const Surface*>(blit.source)->m_pixels->buffer, blit.from.left + dx,
                                     blit.from.top + dy, target.right - target.left, target.bottom - target.top,
                                     blit.key ? &*blit.key : nullptr);
            }
            // Skipped when nothing changed, so that blits from this surface still count as the
            // same and need no drawing either.
            m_version = ++display().versions;
            m_showing.Changed(changed);
        }
        // Also when nothing was drawn: these blits are what the next frame is compared with.
        m_blits.Done();
        std::erase(display().keeping, this);
    }

    HRESULT ownMemoryReady() const {
        if (isPrimary()) return DDERR_UNSUPPORTED;
        if (m_lost) return DDERR_SURFACELOST;
        // One context or one lock at a time, and never both.
        return (m_dc || m_locked) ? DDERR_SURFACEBUSY : DD_OK;
    }

    HRESULT readyToBlit(const Surface& from, bool wait) const {
        if (m_lost || from.m_lost) return DDERR_SURFACELOST;
        if (m_dc || m_locked || from.m_dc || from.m_locked) return DDERR_SURFACEBUSY;
        // Comes last because it may use up a busy call. A fill passes its own surface as the
        // source.
        return blitterBusy(wait) ? DDERR_WASSTILLDRAWING : DD_OK;
    }

    HRESULT fill(RECT* destRect, DWORD flags, const DDBLTFX* fx) {
        if (fx == nullptr || fx->dwSize != DDBLTFX_SIZE) return DDERR_INVALIDPARAMS;
        if (isPrimary()) return DDERR_UNSUPPORTED;
        RECT dest = RectOr(destRect, m_width, m_height);
        if (m_clipper) {
            // ClipToBounds needs a second block of the same size; a fill has none, so a copy is
            // cut and dropped.
            RECT unused = dest;
            ClipToBounds(dest, unused, whole());
        } else if (!ValidRect(dest, m_width, m_height)) {
            return DDERR_INVALIDRECT;
        }
        if (HRESULT hr = readyToBlit(*this, flags & DDBLT_WAIT); hr != DD_OK) return hr;
        const PixelBuffer& pixels = m_pixels->buffer;
        platform::FillPixels(pixels, dest, fx->dwFillColor & platform::PixelMask(pixels.format));
        touched();
        return DD_OK;
    }

    void copyFrom(const Surface& from, const RECT& src, int x, int y, bool keyed) {
        const DWORD* key = keyed && from.m_key ? &*from.m_key : nullptr;
        platform::CopyPixels(m_pixels->buffer, x, y, from.m_pixels->buffer, src.left, src.top, src.right - src.left,
                             src.bottom - src.top, key);
    }

    // The primary surface: into the window, at its current place, clipped to it.
    HRESULT present(const RECT* destRect, Surface& from, RECT src) {
        // A clipper takes precedence even if it names no window, in which case nothing is shown.
        HWND window = m_clipper ? m_clipper->window() : m_cooperativeWindow;
        RECT place;
        // No window to show in is not an error: the call succeeds without drawing.
        if (window == nullptr || !GetWindowRect(window, &place)) return DD_OK;
        // Nobody would see it: the blits wait, until the window is painted.
        if (!platform::WindowSeen(window)) return DD_OK;
        from.settle();
        // In screen coordinates, like the window's place; none given means the whole window, and
        // the source block must then have its size.
        RECT dest = destRect ? *destRect : place;
        if (dest.right - dest.left != src.right - src.left || dest.bottom - dest.top != src.bottom - src.top)
            return DDERR_UNSUPPORTED;
        ClipToBounds(dest, src, place);
        if (platform::ddraw::IsEmpty(src)) return DD_OK;
        // The offset leads from the surface's pixels to the window's. For a window at (200, 100)
        // and a 640 wide block aimed at x 190, clipping leaves dest.left 200 and src.left 10, so x
        // is -10 and column 10 lands in the window's column 0.
        from.m_showing.Show(window, from.m_pixels->buffer, src, dest.left - place.left - src.left,
                            dest.top - place.top - src.top);
        return DD_OK;
    }

    void describe(DDSURFACEDESC& desc) const {
        const PixelBuffer& pixels = m_pixels->buffer;
        desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_LPSURFACE;
        desc.dwWidth = static_cast<DWORD>(m_width);
        desc.dwHeight = static_cast<DWORD>(m_height);
        desc.lPitch = static_cast<LONG>(pixels.pitch);
        desc.lpSurface = pixels.firstRow;
        DDPIXELFORMAT& f = desc.ddpfPixelFormat;
        f = {};
        f.dwSize = sizeof(DDPIXELFORMAT);
        f.dwFlags = pixels.format.bitsPerPixel == 8 ? DDPF_PALETTEINDEXED8 : DDPF_RGB;
        f.dwRGBBitCount = static_cast<DWORD>(pixels.format.bitsPerPixel);
        f.dwRBitMask = pixels.format.redMask;
        f.dwGBitMask = pixels.format.greenMask;
        f.dwBBitMask = pixels.format.blueMask;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    }

    // Fixed at creation, and used by a primary surface without a clipper.
    const HWND m_cooperativeWindow;
    const int m_width;
    const int m_height;
    std::shared_ptr<PixelStore> m_pixels;
    std::optional<DWORD> m_key;
    bool m_lost = false;
    bool m_restorable = true;
    bool m_locked = false;
    HDC m_dc = nullptr;
    // Holds a reference, given back by SetClipper or the destructor.
    Clipper* m_clipper = nullptr;
    std::uint64_t m_version = 0;
    platform::ddraw::BlitQueue m_blits;
    // Kept by the off-screen surface that was presented, not by the primary one, so each source
    // knows where it was last shown.
    platform::ddraw::Showing m_showing;
};

}  // namespace

namespace platform::ddraw {

std::mutex& DisplayMutex() { return display().mutex; }

IDirectDrawSurface* NewSurface(HWND cooperativeWindow, int width, int height) {
    static std::once_flag registered;
    // Registered once, with the first surface; before that there is nothing to refresh.
    std::call_once(registered, [] { platform::SetPictureRefresher(&Surface::RefreshShownIn); });
    return new Surface(cooperativeWindow, width, height);
}

void LoseAllSurfaces(bool restoreSucceeds) {
    // Blits accepted before the mode change still count, so they are done before the surfaces are
    // marked lost.
    Surface::settleAll();
    for (Surface* surface : display().surfaces) surface->loseMemory(restoreSucceeds);
}

void SetBlitterBusy(int calls) { display().busyCalls = calls; }

}  // namespace platform::ddraw
