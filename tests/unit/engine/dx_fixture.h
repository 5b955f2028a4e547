// What the engine's tests share: a DirectDraw object at a chosen display
// depth, a window to present into, and the pixels of a surface or an image.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "engine/dximage.h"
#include "platform/ddraw_testing.h"
#include "platform/framework.h"
#include "platform/user_testing.h"

constexpr DWORD FastKeyed = DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT;

// A DirectDraw object with the emulated display depth of the test.
class Display {
public:
    explicit Display(int bitsPerPixel) {
        platform::testing::SetDisplayBitsPerPixel(bitsPerPixel);
        IDirectDraw* first = nullptr;
        DirectDrawCreate(nullptr, &first, nullptr);
        first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&dd));
        first->Release();
    }
    ~Display() {
        dd->Release();
        platform::testing::SetDisplayBitsPerPixel(0);
        platform::testing::SetBlitterBusy(0);
    }
    IDirectDraw2* dd = nullptr;
};

inline DWORD RawPixel(IDirectDrawSurface3* surface, int x, int y) {
    DDSURFACEDESC desc{};
    desc.dwSize = DDSURFACEDESC_SIZE;
    EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount) / 8;
    DWORD value = 0;
    std::memcpy(&value, static_cast<BYTE*>(desc.lpSurface) + y * desc.lPitch + x * bytes, bytes);
    surface->Unlock(nullptr);
    return value;
}

inline COLORREF ColorAt(CDXImage& image, int x, int y) {
    HDC dc = image.GetDC();
    COLORREF c = GetPixel(dc, x, y);
    image.ReleaseDC(dc);
    return c;
}

// A platform window of the framework, placed and sized by the test.
class TestWindow : public CWnd {
public:
    TestWindow(int x, int y, int size) : TestWindow(x, y, size, size) {}
    TestWindow(int x, int y, int width, int height) {
        platform::testing::StartGuiForTests();
        CreatePlatformWindow();
        ::SetWindowPos(m_hWnd, nullptr, x, y, width, height, SWP_NOZORDER);
    }
};
