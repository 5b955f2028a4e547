/*
 * Keeps one picture in an off-screen DirectDraw surface and draws it onto other surfaces. The
 * creating and loading methods record where the picture came from, and Recreate uses that record
 * when a lost surface cannot be restored. Fill, Draw and DrawFast check for such a loss before
 * each blit. After a load or a fill the colour of the top-left pixel becomes the transparent one.
 * A critical section guards the surface; it may be entered again by the thread that holds it,
 * which the rebuild during a draw relies on.
 */
#include "engine/dximage.h"

#include <cstring>

#include "engine/dx_common.h"
#include "platform/resources.h"

IMPLEMENT_DYNAMIC(CDXImage, CObject)

CDXImage::CDXImage() : m_pSurface(nullptr), m_nWidth(0), m_nHeight(0), m_pDD(nullptr), m_sourceKind(SourceBlank) {
    InitializeCriticalSection(&m_cs);
}

CDXImage::~CDXImage() {
    {
        // The inner block ends the lock before the critical section is deleted.
        CriticalSectionLock lock(&m_cs);
        ReleaseInterface(m_pSurface);
        ReleaseInterface(m_pDD);
    }
    DeleteCriticalSection(&m_cs);
}

// The image holds a reference of its own: the screen may let its object go
// (a presentation that cannot rebuild its surfaces) while the image still needs
// it to rebuild a lost surface.
void CDXImage::KeepDirectDraw(IDirectDraw2* dd) {
    // AddRef comes first because dd may be m_pDD itself, as in Recreate; releasing first could
    // destroy the object about to be kept.
    dd->AddRef();
    ReleaseInterface(m_pDD);
    m_pDD = dd;
}

// m_pSurface must have been released before, because CreateSurface3 overwrites the pointer with
// null and would leak the old surface.
bool CDXImage::CreateOwnSurface(IDirectDraw2* dd, int width, int height) {
    DDSURFACEDESC desc{};
    desc.dwSize = DDSURFACEDESC_SIZE;
    // No pixel format is given, so the surface takes that of the display.
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    return CreateSurface3(dd, desc, &m_pSurface);
}

BOOL CDXImage::CreateBlank(IDirectDraw2* dd, int width, int height) {
    CriticalSectionLock lock(&m_cs);
    ReleaseInterface(m_pSurface);
    if (dd == nullptr || width == 0 || height == 0) return FALSE;
    KeepDirectDraw(dd);
    m_source = ImageSource();
    // Marks the picture as having no source: a rebuild restores the size, while the contents have
    // to be drawn again.
    m_sourceKind = SourceBlank;
    m_nWidth = width;
    m_nHeight = height;
    return CreateOwnSurface(dd, width, height);
}

BOOL CDXImage::LoadFromFile(IDirectDraw2* dd, LPCSTR path) {
    CriticalSectionLock lock(&m_cs);
    return Load(dd, path, FALSE);
}

BOOL CDXImage::LoadFromResource(IDirectDraw2* dd, LPCSTR resource) {
    CriticalSectionLock lock(&m_cs);
    return Load(dd, resource, TRUE);
}

// The size and the source record stay, but without a surface the drawing methods return FALSE at
// once.
void CDXImage::Release() {
    CriticalSectionLock lock(&m_cs);
    ReleaseInterface(m_pSurface);
    ReleaseInterface(m_pDD);
}

// Step 1 of the recovery loop: FALSE when the surface was lost and could be
// neither restored nor rebuilt.
bool CDXImage::RecoverOwnSurface() {
    // The tests run from cheap to costly: a surface not lost is used as it is, a lost one is
    // restored, and only a failed Restore leads to a rebuild.
    if (m_pSurface->IsLost() != DDERR_SURFACELOST || SUCCEEDED(m_pSurface->Restore())) return true;
    // Recreate replaces m_pSurface, so callers must read the member again and not keep an earlier
    // copy of the pointer.
    return Recreate() && m_pSurface != nullptr;
}

BOOL CDXImage::Fill(DWORD pixel) {
    CriticalSectionLock lock(&m_cs);
    if (m_pSurface == nullptr) return FALSE;
    DDBLTFX fx{};
    fx.dwSize = DDBLTFX_SIZE;
    fx.dwFillColor = pixel;
    // Repeats only while the surface is busy; any other result, or a failed recovery, ends the
    // loop.
    while (RecoverOwnSurface() &&
           m_pSurface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx) == DDERR_WASSTILLDRAWING) {
    }
    // CLR_INVALID means "use the pixel already there", which makes the fill value the transparent
    // colour.
    SetColorKey(CLR_INVALID);
    return TRUE;
}

// BltFast does not clip and takes unsigned coordinates: an x of -1 becomes 4294967295 and the blit
// fails. Use Draw where the destination has a clipper.
BOOL CDXImage::DrawFast(IDirectDrawSurface3* dest, const RECT& source, int x, int y, DWORD flags) {
    CriticalSectionLock lock(&m_cs);
    if (dest == nullptr || m_pSurface == nullptr) return FALSE;
    RECT rect = source;
    for (;;) {
        // Checked on each pass, since a "surface lost" result may concern either surface. The
        // image recovers here, and the destination is restored below before the next try.
        if (!RecoverOwnSurface()) return FALSE;
        HRESULT hr = dest->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), m_pSurface, &rect, flags);
        if (hr == DD_OK) return TRUE;
        if (hr == DDERR_WASSTILLDRAWING) continue;
        if (hr != DDERR_SURFACELOST || FAILED(dest->Restore())) return FALSE;
    }
}

BOOL CDXImage::Draw(IDirectDrawSurface3* dest, const RECT& source, int x, int y, DWORD flags, DDBLTFX* effects) {
    CriticalSectionLock lock(&m_cs);
    if (dest == nullptr || m_pSurface == nullptr) return FALSE;
    RECT from = source;
    // The target has the size of the source, so nothing is stretched: a part 48 wide drawn at x =
    // 51 covers 51 to 99, the right edge excluded.
    RECT to{x, y, x + (source.right - source.left), y + (source.bottom - source.top)};
    while (RecoverOwnSurface()) {
        HRESULT hr = dest->Blt(&to, m_pSurface, &from, flags, effects);
        if (hr == DDERR_WASSTILLDRAWING) continue;
        if (hr != DDERR_SURFACELOST || FAILED(dest->Restore())) break;
    }
    return TRUE;
}

int CDXImage::GetWidth() { return m_nWidth; }

int CDXImage::GetHeight() { return m_nHeight; }

IDirectDrawSurface3* CDXImage::GetSurface() { return m_pSurface; }

HDC CDXImage::GetDC() {
    CriticalSectionLock lock(&m_cs);
    return SurfaceDC(m_pSurface);
}

BOOL CDXImage::ReleaseDC(HDC dc) {
    CriticalSectionLock lock(&m_cs);
    return GiveBackSurfaceDC(m_pSurface, dc);
}

// After Release m_pDD is null, and each of these paths then returns FALSE.
BOOL CDXImage::Recreate() {
    switch (m_sourceKind) {
    case SourceFile: return Load(m_pDD, m_source.Get(), FALSE);
    case SourceResource: return Load(m_pDD, m_source.Get(), TRUE);
    default: return CreateBlank(m_pDD, m_nWidth, m_nHeight);
    }
}

// Takes no lock itself; LoadFromFile, LoadFromResource and the drawing methods already hold it
// when they get here.
BOOL CDXImage::Load(IDirectDraw2* dd, LPCSTR source, BOOL fromResource) {
    ReleaseInterface(m_pSurface);
    if (dd == nullptr || source == nullptr) return FALSE;
    KeepDirectDraw(dd);
    // The temporary copies the text before m_source is overwritten, which matters when Recreate
    // passes the string held by m_source.
    m_source = ImageSource(source);
    m_sourceKind = fromResource ? SourceResource : SourceFile;
    // The stored copy, since the caller's string may be our own.
    LPCSTR stored = m_source.Get();
    // Zero sizes keep the picture's own width and height, and a DIB section keeps its own colour
    // format instead of the display's.
    HANDLE loaded = fromResource
                        ? LoadImageA(GetModuleHandleA(nullptr), stored, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)
                        : LoadImageA(nullptr, stored, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    auto* bitmap = static_cast<HBITMAP>(loaded);
    if (bitmap == nullptr) return FALSE;
    BOOL created = CreateFromBitmap(dd, bitmap);
    // The surface has its own copy of the pixels by now, so the bitmap goes whether or not the
    // copy succeeded.
    DeleteObject(bitmap);
    return created;
}

// Expects m_pSurface to be empty already, as Load leaves it. The image takes its size from the
// bitmap, and the bitmap stays the caller's.
BOOL CDXImage::CreateFromBitmap(IDirectDraw2* dd, HBITMAP bitmap) {
    if (bitmap == nullptr) return FALSE;
    HDC memory = CreateCompatibleDC(nullptr);
    if (memory == nullptr) return FALSE;
    BITMAP description{};
    if (GetObject(bitmap, sizeof(description), &description) == 0) {
        DeleteDC(memory);
        return FALSE;
    }
    m_nWidth = description.bmWidth;
    m_nHeight = description.bmHeight;
    SelectObject(memory, bitmap);
    HDC surfaceDC = nullptr;
    // The left test runs first, so GetDC is called only on a surface that exists.
    if (!CreateOwnSurface(dd, m_nWidth, m_nHeight) || FAILED(m_pSurface->GetDC(&surfaceDC))) {
        DeleteDC(memory);
        // Drops a surface whose context could not be had, so that it is not mistaken for a loaded
        // picture.
        ReleaseInterface(m_pSurface);
        return FALSE;
    }
    BitBlt(surfaceDC, 0, 0, m_nWidth, m_nHeight, memory, 0, 0, SRCCOPY);
    // Must come before SetColorKey, which locks the surface; a surface cannot be locked while its
    // context is out.
    m_pSurface->ReleaseDC(surfaceDC);
    SetColorKey(CLR_INVALID);
    DeleteDC(memory);
    return TRUE;
}

// Finds the raw pixel value for a colour by letting GDI write it to the top-left pixel and reading
// the memory back. That pixel is put back afterwards. With CLR_INVALID nothing is written and the
// present pixel is read. CLR_INVALID is also the result on failure.
DWORD CDXImage::ColorToPixel(COLORREF color) {
    if (m_pSurface == nullptr) return CLR_INVALID;
    bool wrote = false;
    COLORREF saved = CLR_INVALID;
    if (color != CLR_INVALID) {
        HDC dc = nullptr;
        if (SUCCEEDED(m_pSurface->GetDC(&dc))) {
            saved = ::GetPixel(dc, 0, 0);
            ::SetPixel(dc, 0, 0, color);
            m_pSurface->ReleaseDC(dc);
            wrote = true;
        }
    }
    DDSURFACEDESC desc{};
    desc.dwSize = DDSURFACEDESC_SIZE;
    HRESULT hr;
    // Lock is called without a wait flag, so a busy surface is polled here.
    while ((hr = m_pSurface->Lock(nullptr, &desc, 0, nullptr)) == DDERR_WASSTILLDRAWING) {
    }
    DWORD pixel = CLR_INVALID;
    if (SUCCEEDED(hr)) {
        std::memcpy(&pixel, desc.lpSurface, sizeof(pixel));
        DWORD bits = desc.ddpfPixelFormat.dwRGBBitCount;
        // Four bytes were read, which may include neighbouring pixels. At 16 bits the mask is
        // 0xFFFF, so 0x7C1FF81F becomes 0xF81F. At 32 bits the shift would be undefined, and no
        // mask is needed.
        if (bits < 32) pixel &= (1u << bits) - 1;
        m_pSurface->Unlock(nullptr);
    }
    // Runs after Unlock, because GetDC fails on a locked surface.
    if (wrote) {
        HDC dc = nullptr;
        if (SUCCEEDED(m_pSurface->GetDC(&dc))) {
            ::SetPixel(dc, 0, 0, saved);
            m_pSurface->ReleaseDC(dc);
        }
    }
    return pixel;
}

BOOL CDXImage::SetColorKey(COLORREF color) {
    if (m_pSurface == nullptr) return FALSE;
    DWORD pixel = ColorToPixel(color);
    if (pixel == CLR_INVALID) return FALSE;
    // Equal low and high values make the key a single colour, not a range.
    DDCOLORKEY key{pixel, pixel};
    return SUCCEEDED(m_pSurface->SetColorKey(DDCKEY_SRCBLT, &key));
}
