// CDXScreen: DirectDraw bound to one window, with a primary surface clipped to
// the window and an off-screen back buffer that Present copies to the window's
// current place.
#pragma once

#include "platform/ddraw.h"
#include "platform/framework.h"
#include "platform/kernel.h"

class CDXScreen : public CObject {
    DECLARE_DYNAMIC(CDXScreen)

public:
    CDXScreen();
    ~CDXScreen() override;
    CDXScreen(const CDXScreen&) = delete;
    CDXScreen& operator=(const CDXScreen&) = delete;

    virtual BOOL Create(CWnd* window, int width, int height);
    virtual BOOL CreateSurfaces();
    virtual void ReleaseAll();
    virtual void ReleaseSurfaces();
    virtual HDC GetPrimaryDC();
    virtual BOOL ReleasePrimaryDC(HDC dc);
    virtual HDC GetBackBufferDC();
    virtual BOOL ReleaseBackBufferDC(HDC dc);
    virtual BOOL Present();
    virtual IDirectDraw2* GetDirectDraw();
    virtual IDirectDrawSurface3* GetPrimarySurface();
    virtual IDirectDrawSurface3* GetBackBuffer();
    virtual IDirectDrawClipper* GetClipper();
    virtual int GetWidth();
    virtual int GetHeight();
    virtual CWnd* GetWindow();

protected:
    IDirectDraw2* m_pDD;
    IDirectDrawSurface3* m_pPrimary;
    IDirectDrawSurface3* m_pBackBuffer;
    IDirectDrawClipper* m_pClipper;
    CWnd* m_pWnd;
    RECT m_rcScreen;
    CRITICAL_SECTION m_cs;

private:
    HWND windowHandle() const;
};
