/*
 * Shows a back buffer in a window through DirectDraw. Create sets up the DirectDraw object and
 * CreateSurfaces builds the primary surface, the back buffer and the clipper from it. Callers draw
 * into the back buffer, and Present copies it to wherever the window is at that moment. If a lost
 * surface cannot be restored, Present calls CreateSurfaces again. When building fails, everything
 * is released, and Create must be called before the screen can be used again.
 */
#include "engine/dxscreen.h"

#include "engine/dx_common.h"

IMPLEMENT_DYNAMIC(CDXScreen, CObject)

CDXScreen::CDXScreen()
    : m_pDD(nullptr), m_pPrimary(nullptr), m_pBackBuffer(nullptr), m_pClipper(nullptr), m_pWnd(nullptr),
      m_rcScreen{0, 0, 0, 0} {
    InitializeCriticalSection(&m_cs);
}

CDXScreen::~CDXScreen() {
    ReleaseSurfaces();
    ReleaseInterface(m_pDD);
    DeleteCriticalSection(&m_cs);
}

HWND CDXScreen::windowHandle() const { return m_pWnd ? m_pWnd->GetSafeHwnd() : nullptr; }

BOOL CDXScreen::Create(CWnd* window, int width, int height) {
    {
        CriticalSectionLock lock(&m_cs);
        // Lets Create be called again on a screen in use without leaking the earlier objects.
        ReleaseAll();
        m_pWnd = window ? window : AfxGetMainWnd();
        // Without a window the rectangle stays empty rather than undefined.
        m_rcScreen = {0, 0, 0, 0};
        ::GetWindowRect(windowHandle(), &m_rcScreen);
        // The given size counts only if both parts are non-zero; otherwise the window's own size
        // is used, as StartScene asks with 0, 0.
        if (width != 0 && height != 0) {
            m_rcScreen.right = m_rcScreen.left + width;
            m_rcScreen.bottom = m_rcScreen.top + height;
        }
        IDirectDraw* directDraw = nullptr;
        if (FAILED(DirectDrawCreate(nullptr, &directDraw, nullptr))) {
            ReleaseAll();
            return FALSE;
        }
        HRESULT hr = directDraw->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&m_pDD));
        directDraw->Release();
        // Normal level shares the desktop with other windows. DirectDraw wants the level set
        // before any surface is created.
        if (SUCCEEDED(hr)) hr = m_pDD->SetCooperativeLevel(windowHandle(), DDSCL_NORMAL);
        if (FAILED(hr)) {
            ReleaseAll();
            return FALSE;
        }
    }
    return CreateSurfaces();
}

// Serves both the first build and the rebuild from Present, so it begins by releasing the old
// surfaces. The size comes from m_rcScreen, which stays as Create set it.
BOOL CDXScreen::CreateSurfaces() {
    CriticalSectionLock lock(&m_cs);
    ReleaseSurfaces();
    if (m_pDD == nullptr) return FALSE;
    DDSURFACEDESC desc{};
    desc.dwSize = DDSURFACEDESC_SIZE;
    // The primary surface is the display itself, so no size may be given. The same descriptor gets
    // the size flags below for the back buffer.
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    bool built = CreateSurface3(m_pDD, desc, &m_pPrimary);
    if (built) {
        desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
        desc.dwHeight = static_cast<DWORD>(m_rcScreen.bottom - m_rcScreen.top);
        desc.dwWidth = static_cast<DWORD>(m_rcScreen.right - m_rcScreen.left);
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        built = CreateSurface3(m_pDD, desc, &m_pBackBuffer) &&
                SUCCEEDED(m_pDD->CreateClipper(0, &m_pClipper, nullptr)) &&
                SUCCEEDED(m_pClipper->SetHWnd(0, windowHandle()));
    }
    if (!built) {
        // Releases the DirectDraw object too, so later calls find null pointers and return FALSE.
        ReleaseAll();
        return FALSE;
    }
    // The primary surface covers the whole desktop; the clipper confines blits to the visible part
    // of the window.
    m_pPrimary->SetClipper(m_pClipper);
    return TRUE;
}

void CDXScreen::ReleaseAll() {
    ReleaseSurfaces();
    ReleaseInterface(m_pDD);
}

// Takes no lock, so a caller sharing the screen with another thread must hold it or have stopped
// that thread, as OnCancel does.
void CDXScreen::ReleaseSurfaces() {
    ReleaseInterface(m_pClipper);
    ReleaseInterface(m_pBackBuffer);
    ReleaseInterface(m_pPrimary);
}

HDC CDXScreen::GetPrimaryDC() { return SurfaceDC(m_pPrimary); }

BOOL CDXScreen::ReleasePrimaryDC(HDC dc) { return GiveBackSurfaceDC(m_pPrimary, dc); }

HDC CDXScreen::GetBackBufferDC() { return SurfaceDC(m_pBackBuffer); }

BOOL CDXScreen::ReleaseBackBufferDC(HDC dc) { return GiveBackSurfaceDC(m_pBackBuffer, dc); }

// The position is read on every call, so the picture follows a dragged window, while the size
// stays fixed. A 150 x 150 window at (200, 100) gives the target 200, 100, 350, 250. After a
// rebuild the new back buffer has to be drawn before the picture shows again.
BOOL CDXScreen::Present() {
    CriticalSectionLock lock(&m_cs);
    if (m_pPrimary == nullptr || m_pBackBuffer == nullptr) return FALSE;
    const int w = GetWidth(), h = GetHeight();
    RECT window;
    if (!::GetWindowRect(windowHandle(), &window)) return FALSE;
    RECT dest{window.left, window.top, window.left + w, window.top + h};
    RECT source{0, 0, w, h};
    bool restored = false;
    for (;;) {
        HRESULT hr = m_pPrimary->Blt(&dest, m_pBackBuffer, &source, DDBLT_WAIT, nullptr);
        if (hr == DD_OK) return TRUE;
        if (hr == DDERR_WASSTILLDRAWING) continue;
        if (hr != DDERR_SURFACELOST) return FALSE;
        // Restore the primary surface, and a back buffer that is lost too; a loss
        // that outlives one restore rebuilds the surfaces, so this never spins.
        if (restored || FAILED(m_pPrimary->Restore()) ||
            (m_pBackBuffer->IsLost() == DDERR_SURFACELOST && FAILED(m_pBackBuffer->Restore())))
            return CreateSurfaces();
        restored = true;
    }
}

// Returned without an added reference: whoever keeps the pointer must call AddRef, as CDXImage
// does.
IDirectDraw2* CDXScreen::GetDirectDraw() { return m_pDD; }

IDirectDrawSurface3* CDXScreen::GetPrimarySurface() { return m_pPrimary; }

IDirectDrawSurface3* CDXScreen::GetBackBuffer() { return m_pBackBuffer; }

IDirectDrawClipper* CDXScreen::GetClipper() { return m_pClipper; }

// Taken from the rectangle stored by Create, so it is 0 before that and does not follow a later
// resize.
int CDXScreen::GetWidth() { return m_rcScreen.right - m_rcScreen.left; }

int CDXScreen::GetHeight() { return m_rcScreen.bottom - m_rcScreen.top; }

CWnd* CDXScreen::GetWindow() { return m_pWnd; }
