// CDXSprite: a strip of equal frames side by side in one image, drawn frame by
// frame at a position with the image's colour key.
#pragma once

#include "engine/dximage.h"

class CDXSprite : public CObject {
    DECLARE_DYNAMIC(CDXSprite)

public:
    CDXSprite();
    ~CDXSprite() override;
    CDXSprite(const CDXSprite&) = delete;
    CDXSprite& operator=(const CDXSprite&) = delete;

    virtual BOOL CreateBlank(IDirectDraw2* dd, int x, int y, int width, int height, DWORD frameCount, LPCSTR name);
    virtual BOOL CreateFromFile(IDirectDraw2* dd, LPCSTR path, int x, int y, DWORD frameCount, LPCSTR name);
    virtual BOOL CreateFromResource(IDirectDraw2* dd, LPCSTR resource, int x, int y, DWORD frameCount,
                                    LPCSTR name);
    virtual void Release();
    virtual BOOL DrawFast(IDirectDrawSurface3* dest, DWORD flags);
    virtual BOOL Draw(IDirectDrawSurface3* dest, DWORD flags, DDBLTFX* effects);
    virtual void SetFrame(DWORD index);
    virtual void NextFrame(BOOL wrap);
    virtual DWORD GetFrame();
    virtual void SetPosition(int x, int y);
    virtual int GetFrameWidth();
    virtual int GetHeight();
    virtual BOOL IsValid();
    virtual CString GetName();
    virtual CDXImage* GetImage();

protected:
    CDXImage m_image;
    DWORD m_frame;
    DWORD m_frameCount;
    int m_x;
    int m_y;
    CString m_name;
    CRITICAL_SECTION m_cs;

private:
    void Reset();
    // Steps 3 to 5 of the create operations, under the lock.
    template <typename BuildImage>
    BOOL Build(int x, int y, DWORD frameCount, LPCSTR name, BuildImage buildImage);
    RECT FrameRect();
};
