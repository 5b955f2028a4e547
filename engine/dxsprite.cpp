/*
 * Keeps a strip's current frame, frame count and position, and blits the matching slice of its
 * image. The three create methods run the same path: take m_cs, empty the sprite, check the
 * arguments, then hand the loading step to Build as a lambda. Reset, Build and FrameRect take no
 * lock themselves and rely on the caller holding m_cs. A frame count of 0 marks the empty sprite,
 * which both draw methods refuse.
 */
#include "engine/dxsprite.h"

IMPLEMENT_DYNAMIC(CDXSprite, CObject)

CDXSprite::CDXSprite() : m_frame(0), m_frameCount(0), m_x(0), m_y(0) { InitializeCriticalSection(&m_cs); }

CDXSprite::~CDXSprite() {
    {
        // The inner scope ends the lock before the critical section is deleted; otherwise the lock
        // would leave a section that no longer exists.
        CriticalSectionLock lock(&m_cs);
        Reset();
    }
    DeleteCriticalSection(&m_cs);
}

// Releases the image's surface and empties frame, count and position.
void CDXSprite::Reset() {
    m_image.Release();
    m_frame = m_frameCount = 0;
    m_x = m_y = 0;
}

template <typename BuildImage>
BOOL CDXSprite::Build(int x, int y, DWORD frameCount, LPCSTR name, BuildImage buildImage) {
    m_frameCount = frameCount;
    m_x = x;
    m_y = y;
    m_name = name ? name : "";
    if (buildImage()) return TRUE;
    // A failed load must not leave a frame count behind, or the draw methods would accept a sprite
    // without an image.
    Reset();
    return FALSE;
}

BOOL CDXSprite::CreateBlank(IDirectDraw2* dd, int x, int y, int width, int height, DWORD frameCount, LPCSTR name) {
    CriticalSectionLock lock(&m_cs);
    Reset();
    if (dd == nullptr || width == 0 || height == 0 || frameCount == 0) return FALSE;
    return Build(x, y, frameCount, name, [&] { return m_image.CreateBlank(dd, width, height); });
}

BOOL CDXSprite::CreateFromFile(IDirectDraw2* dd, LPCSTR path, int x, int y, DWORD frameCount, LPCSTR name) {
    CriticalSectionLock lock(&m_cs);
    Reset();
    if (dd == nullptr || path == nullptr || frameCount == 0) return FALSE;
    return Build(x, y, frameCount, name, [&] { return m_image.LoadFromFile(dd, path); });
}

BOOL CDXSprite::CreateFromResource(IDirectDraw2* dd, LPCSTR resource, int x, int y, DWORD frameCount,
                                   LPCSTR name) {
    CriticalSectionLock lock(&m_cs);
    Reset();
    if (dd == nullptr || resource == nullptr || frameCount == 0) return FALSE;
    return Build(x, y, frameCount, name, [&] { return m_image.LoadFromResource(dd, resource); });
}

void CDXSprite::Release() {
    CriticalSectionLock lock(&m_cs);
    Reset();
}

// Frame i of n: unsigned 32-bit arithmetic, remainder dropped.
RECT CDXSprite::FrameRect() {
    DWORD width = static_cast<DWORD>(m_image.GetWidth());
    // Multiplying before dividing spreads the rounding: width 101 with 3 frames gives lefts 0, 33
    // and 67, each slice 33 wide. Callers have checked m_frame < m_frameCount, which also rules
    // out a division by zero.
    DWORD left = (width * m_frame) / m_frameCount;
    return RECT{static_cast<LONG>(left), 0, static_cast<LONG>(left + width / m_frameCount), m_image.GetHeight()};
}

BOOL CDXSprite::DrawFast(IDirectDrawSurface3* dest, DWORD flags) {
    CriticalSectionLock lock(&m_cs);
    if (dest == nullptr || m_frame >= m_frameCount) return FALSE;
    m_image.DrawFast(dest, FrameRect(), m_x, m_y, flags);
    return TRUE;
}

BOOL CDXSprite::Draw(IDirectDrawSurface3* dest, DWORD flags, DDBLTFX* effects) {
    CriticalSectionLock lock(&m_cs);
    if (dest == nullptr || m_frame >= m_frameCount) return FALSE;
    m_image.Draw(dest, FrameRect(), m_x, m_y, flags, effects);
    return TRUE;
}

void CDXSprite::SetFrame(DWORD index) {
    CriticalSectionLock lock(&m_cs);
    if (index < m_frameCount) m_frame = index;
}

void CDXSprite::NextFrame(BOOL wrap) {
    CriticalSectionLock lock(&m_cs);
    // With 4 frames, frame 3 goes to 0 when wrap is set and stays at 3 otherwise; an empty sprite
    // stays at 0.
    if (m_frame + 1 < m_frameCount) m_frame = m_frame + 1;
    else if (wrap) m_frame = 0;
}

DWORD CDXSprite::GetFrame() {
    CriticalSectionLock lock(&m_cs);
    return m_frame;
}

void CDXSprite::SetPosition(int x, int y) {
    CriticalSectionLock lock(&m_cs);
    m_x = x;
    m_y = y;
}

int CDXSprite::GetFrameWidth() {
    CriticalSectionLock lock(&m_cs);
    if (m_frameCount == 0) return -1;
    return static_cast<int>(static_cast<DWORD>(m_image.GetWidth()) / m_frameCount);
}

int CDXSprite::GetHeight() {
    CriticalSectionLock lock(&m_cs);
    return m_image.GetHeight();
}

BOOL CDXSprite::IsValid() {
    CriticalSectionLock lock(&m_cs);
    return m_image.GetSurface() != nullptr;
}

CString CDXSprite::GetName() {
    CriticalSectionLock lock(&m_cs);
    return m_name;
}

// Takes no lock, so work on the returned image is not covered by m_cs; the pointer lives as long
// as the sprite.
CDXImage* CDXSprite::GetImage() { return &m_image; }
