// CDXImage: one off-screen surface holding a picture with a source colour key,
// rebuilt by itself from its file, resource or size when DirectDraw loses it.
#pragma once

#include "platform/ddraw.h"
#include "platform/framework_core.h"
#include "platform/gdi.h"
#include "platform/kernel.h"

// Where an image's picture came from: a file path or resource name (copied), or
// an integer resource identifier.
class ImageSource {
public:
    ImageSource() = default;
    explicit ImageSource(LPCSTR source)
        : m_name(source && !IS_INTRESOURCE(source) ? source : ""),
          m_id(source && IS_INTRESOURCE(source) ? LOWORD(reinterpret_cast<std::uintptr_t>(source)) : 0) {}
    LPCSTR Get() const { return m_id != 0 ? MAKEINTRESOURCE(m_id) : static_cast<LPCSTR>(m_name); }

private:
    CString m_name;
    UINT m_id = 0;
};

class CDXImage : public CObject {
    DECLARE_DYNAMIC(CDXImage)

public:
    enum SourceKind { SourceFile, SourceResource, SourceBlank };

    CDXImage();
    ~CDXImage() override;
    CDXImage(const CDXImage&) = delete;
    CDXImage& operator=(const CDXImage&) = delete;

    virtual BOOL CreateBlank(IDirectDraw2* dd, int width, int height);
    virtual BOOL LoadFromFile(IDirectDraw2* dd, LPCSTR path);
    virtual BOOL LoadFromResource(IDirectDraw2* dd, LPCSTR resource);
    virtual void Release();
    virtual BOOL Fill(DWORD pixel);
    virtual BOOL DrawFast(IDirectDrawSurface3* dest, const RECT& source, int x, int y, DWORD flags);
    virtual BOOL Draw(IDirectDrawSurface3* dest, const RECT& source, int x, int y, DWORD flags, DDBLTFX* effects);
    virtual int GetWidth();
    virtual int GetHeight();
    virtual IDirectDrawSurface3* GetSurface();
    virtual HDC GetDC();
    virtual BOOL ReleaseDC(HDC dc);
    virtual BOOL Recreate();
    virtual BOOL Load(IDirectDraw2* dd, LPCSTR source, BOOL fromResource);
    virtual BOOL CreateFromBitmap(IDirectDraw2* dd, HBITMAP bitmap);
    virtual DWORD ColorToPixel(COLORREF color);
    virtual BOOL SetColorKey(COLORREF color);

protected:
    IDirectDrawSurface3* m_pSurface;
    int m_nWidth;
    int m_nHeight;
    IDirectDraw2* m_pDD;
    ImageSource m_source;
    CRITICAL_SECTION m_cs;
    SourceKind m_sourceKind;

private:
    void KeepDirectDraw(IDirectDraw2* dd);
    bool CreateOwnSurface(IDirectDraw2* dd, int width, int height);
    bool RecoverOwnSurface();
};
