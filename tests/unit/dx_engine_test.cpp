/*
 * Draws on small emulated DirectDraw surfaces and checks the pixels that come out, from single
 * surfaces up to whole frames shown in a window. Most tests set a colour depth through Display,
 * build images from its dd, draw, then read back stored values with RawPixel or colours with
 * ColorAt. Fill takes raw pixel values, whose meaning changes with the depth, while a COLORREF has
 * red in its low byte, so the two are not interchangeable. Depth and busy settings live outside
 * the objects and are put back to 0 when a test ends. The Present tests add a TestWindow and a
 * CDXScreen with its own DirectDraw object.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "engine/dxscreen.h"
#include "engine/dxsprite.h"
#include "platform/ddraw_testing.h"
#include "platform/gdi/pixels.h"
#include "platform/user_testing.h"
#include "tests/support/bmp_file.h"
#include "window_pixels.h"

namespace {

constexpr COLORREF Magenta = RGB(255, 0, 255);
// Source pixels equal to the source surface's colour key are left out of the copy, and a busy
// blitter is waited for instead of being reported as an error.
constexpr DWORD FastKeyed = DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT;

// A DirectDraw object with the emulated display depth of the test.
class Display {
public:
    // The depth is set before the DirectDraw object exists, so that everything created from it
    // already sees the depth of the test.
    explicit Display(int bitsPerPixel) {
        platform::testing::SetDisplayBitsPerPixel(bitsPerPixel);
        IDirectDraw* first = nullptr;
        DirectDrawCreate(nullptr, &first, nullptr);
        // QueryInterface adds a reference of its own, so releasing the first interface leaves dd
        // as the sole owner.
        first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&dd));
        first->Release();
    }
    // Images and screens declared after a Display are destroyed before it, so their surfaces are
    // gone by the time the depth and the busy setting return to 0.
    ~Display() {
        dd->Release();
        platform::testing::SetDisplayBitsPerPixel(0);
        platform::testing::SetBlitterBusy(0);
    }
    IDirectDraw2* dd = nullptr;
};

// Returns the pixel as the surface stores it, not as a COLORREF. Lock gives the memory, and the
// pixel is found by pitch, because a row may be longer than its pixels need. The 1 to 4 bytes of
// the pixel fill the low end of a zeroed value: at 16 bits, x = 7 reads the two bytes at offset 14
// of the row. The coordinates are not checked.
DWORD RawPixel(IDirectDrawSurface3* surface, int x, int y) {
    DDSURFACEDESC desc{};
    desc.dwSize = DDSURFACEDESC_SIZE;
    EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount) / 8;
    DWORD value = 0;
    std::memcpy(&value, static_cast<BYTE*>(desc.lpSurface) + y * desc.lPitch + x * bytes, bytes);
    surface->Unlock(nullptr);
    return value;
}

// Reading through a device context turns the stored pixel into a COLORREF, so one expected colour
// serves at different depths. The context goes back before returning, as a surface that lends it
// refuses blits.
COLORREF ColorAt(CDXImage& image, int x, int y) {
    HDC dc = image.GetDC();
    COLORREF c = GetPixel(dc, x, y);
    image.ReleaseDC(dc);
    return c;
}

void Paint(CDXImage& image, int x, int y, COLORREF color) {
    HDC dc = image.GetDC();
    SetPixel(dc, x, y, color);
    image.ReleaseDC(dc);
}

// A 24-bit BMP file, removed at the end of the test.
class BmpFile {
public:
    // The colours are 0xRRGGBB, top row first. mkstemp replaces the X's in place, which is why the
    // pattern is a writable array, and it also creates the file, so its descriptor is closed at
    // once and the path is opened again for writing. The temporary stream closes at the end of its
    // statement, so the file is complete when the constructor returns.
    BmpFile(int width, int height, const std::vector<std::uint32_t>& rgb) {
        BmpLayout layout{width, height, 24, 0, {}, {}, ""};
        layout.pixelData = PackRows(layout, rgb);
        char pattern[] = "/tmp/velomire-dx-XXXXXX";
        close(mkstemp(pattern));
        path = pattern;
        std::ofstream(path, std::ios::binary) << MakeBmp(layout);
    }
    ~BmpFile() { std::remove(path.c_str()); }
    std::string path;
};

TEST(DirectDraw, CountsReferencesAndAnswersItsInterfaces) {
    Display display(32);
    IUnknown* unknown = nullptr;
    ASSERT_EQ(display.dd->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    // Release returns the references that remain. The answer 1 shows that IUnknown shares its
    // count with dd, which still holds its own reference.
    EXPECT_EQ(unknown->Release(), 1u);
    // The pointer starts non-null so that the test can see a refused query clear it.
    void* none = &display;
    EXPECT_EQ(display.dd->QueryInterface(IID_IDirectDrawSurface3, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    DDSURFACEDESC desc{};
    desc.dwSize = DDSURFACEDESC_SIZE;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = desc.dwHeight = 4;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    IDirectDrawSurface* surface = nullptr;
    ASSERT_EQ(display.dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
    IDirectDrawSurface3* surface3 = nullptr;
    ASSERT_EQ(surface->QueryInterface(IID_IDirectDrawSurface3, reinterpret_cast<void**>(&surface3)), S_OK);
    // Both pointers refer to one surface with two references: the first Release leaves 1, the
    // second leaves 0 and ends the surface.
    EXPECT_EQ(surface->Release(), 1u);
    EXPECT_EQ(surface3->Release(), 0u);
    // The size field is how a caller states which descriptor it filled in; a value other than
    // DDSURFACEDESC_SIZE is refused.
    desc.dwSize = 120;
    EXPECT_EQ(display.dd->CreateSurface(&desc, &surface, nullptr), DDERR_INVALIDPARAMS);
}

TEST(DirectDraw, SurfacesTakeTheDisplayFormat) {
    struct Case {
        int bpp;
        // The red mask tells the layouts apart; a palette surface has no colour masks, hence 0.
        DWORD flags, red;
    } cases[] = {
        {8, DDPF_PALETTEINDEXED8, 0}, {16, DDPF_RGB, 0xF800}, {24, DDPF_RGB, 0xFF0000}, {32, DDPF_RGB, 0xFF0000}};
    for (const Case& k : cases) {
        Display display(k.bpp);
        CDXImage image;
        ASSERT_TRUE(image.CreateBlank(display.dd, 5, 2));
        DDSURFACEDESC desc{};
        desc.dwSize = DDSURFACEDESC_SIZE;
        ASSERT_EQ(image.GetSurface()->Lock(nullptr, &desc, 0, nullptr), DD_OK);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, static_cast<DWORD>(k.bpp));
        EXPECT_EQ(desc.ddpfPixelFormat.dwFlags, k.flags);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, k.red);
        // The pitch may include padding, so the row's own bytes are just a lower bound: 5 pixels
        // at 24 bits need at least 15.
        EXPECT_GE(desc.lPitch, 5 * k.bpp / 8);
        // A null pointer is reported as a bad parameter even though the surface is locked at this
        // moment; with a usable pointer the lock decides the answer.
        EXPECT_EQ(image.GetSurface()->GetDC(nullptr), DDERR_INVALIDPARAMS);
        HDC dc = nullptr;
        EXPECT_EQ(image.GetSurface()->GetDC(&dc), DDERR_SURFACEBUSY);  // locked
        image.GetSurface()->Unlock(nullptr);
    }
}

// Frame i of a sprite lands at the sprite's position; the image's columns are
// told apart by their red value.
TEST(CDXSpriteFrames, FramesAreEqualStripsWithTheRemainderNeverShown) {
    Display display(32);
    struct Case {
        int width;
        DWORD frames, frame;
        int firstColumn, frameWidth;
    } cases[] = {{150, 2, 0, 0, 75}, {150, 2, 1, 75, 75}, {100, 3, 0, 0, 33}, {100, 3, 1, 33, 33}, {100, 3, 2, 66, 33}};
    for (const Case& k : cases) {
        CDXSprite sprite;
        ASSERT_TRUE(sprite.CreateBlank(display.dd, 0, 0, k.width, 2, k.frames, "strip"));
        CDXImage* image = sprite.GetImage();
        image->Fill(0);
        HDC dc = image->GetDC();
        // Red is x + 1, so column 0 differs from the black fill, and the widest strip ends at 150,
        // which still fits in a byte.
        for (int x = 0; x < k.width; ++x) SetPixel(dc, x, 0, RGB(x + 1, 0, 0));
        image->ReleaseDC(dc);
        CDXImage dest;
        dest.CreateBlank(display.dd, 200, 2);
        dest.Fill(0x0000FF);
        sprite.SetFrame(k.frame);
        EXPECT_EQ(sprite.GetFrameWidth(), k.frameWidth);
        ASSERT_TRUE(sprite.DrawFast(dest.GetSurface(), DDBLTFAST_WAIT));
        // For frame 2 of the 100-pixel strip the first column shown has red 67 and the last has
        // red 66 + 33 = 99. The column after it must still be the blue backdrop, which proves that
        // the copy stopped at the frame's edge.
        EXPECT_EQ(ColorAt(dest, 0, 0), RGB(k.firstColumn + 1, 0, 0)) << k.width << "/" << k.frame;
        EXPECT_EQ(ColorAt(dest, k.frameWidth - 1, 0), RGB(k.firstColumn + k.frameWidth, 0, 0));
        EXPECT_EQ(ColorAt(dest, k.frameWidth, 0), RGB(0, 0, 255));
    }
}

TEST(CDXSpriteFrames, FrameStepsAndEmptySprites) {
    Display display(32);
    CDXSprite sprite;
    // The destination is not a surface at all, just the sprite's own address. An empty sprite has
    // to refuse before it uses the pointer.
    EXPECT_FALSE(sprite.DrawFast(reinterpret_cast<IDirectDrawSurface3*>(&sprite), DDBLTFAST_WAIT));
    EXPECT_EQ(sprite.GetFrameWidth(), -1);
    EXPECT_FALSE(sprite.CreateFromFile(display.dd, "/nonexistent.bmp", 1, 2, 0, "zero"));
    EXPECT_FALSE(sprite.CreateFromFile(display.dd, "/nonexistent.bmp", 1, 2, 3, "missing"));
    // The name is stored even though the load failed, whereas the sprite itself stays invalid.
    EXPECT_EQ(sprite.GetName(), "missing");
    EXPECT_FALSE(sprite.IsValid());
    ASSERT_TRUE(sprite.CreateBlank(display.dd, 0, 0, 30, 10, 3, nullptr));
    EXPECT_EQ(sprite.GetName(), "");
    // With 3 frames the indexes run from 0 to 2, so 3 is one past the end and leaves the sprite on
    // frame 0.
    sprite.SetFrame(3);
    EXPECT_EQ(sprite.GetFrame(), 0u);
    sprite.SetFrame(2);
    // On the last frame, FALSE makes the step stay where it is, while TRUE wraps around to frame
    // 0.
    sprite.NextFrame(FALSE);
    EXPECT_EQ(sprite.GetFrame(), 2u);
    sprite.NextFrame(TRUE);
    EXPECT_EQ(sprite.GetFrame(), 0u);
}

TEST(CDXImageColourKey, MagentaTopLeftLeavesOutEveryMagentaPixelAtEveryDepth) {
    BmpFile file(4, 2, {0xFF00FF, 0xFF0000, 0xFF00FF, 0x0000FF, 0x00FF00, 0xFF00FF, 0xFF00FF, 0xFF0000});
    for (int bpp : {8, 16, 24, 32}) {
        Display display(bpp);
        CDXImage image, dest;
        ASSERT_TRUE(image.LoadFromFile(display.dd, file.path.c_str()));
        ASSERT_TRUE(dest.CreateBlank(display.dd, 4, 2));
        // White has to be converted first, because Fill takes the raw pixel of the current depth:
        // a palette index at 8 bits, packed colour bits at the others.
        dest.Fill(dest.ColorToPixel(RGB(255, 255, 255)));
        ASSERT_TRUE(image.DrawFast(dest.GetSurface(), RECT{0, 0, 4, 2}, 0, 0, FastKeyed));
        const COLORREF W = RGB(255, 255, 255), R = RGB(255, 0, 0), B = RGB(0, 0, 255), G = RGB(0, 255, 0);
        // Magenta stands at positions 0, 2, 5 and 6 of the file, and there the white backdrop must
        // show through. No key is set by hand: it comes from the top-left pixel during the load.
        COLORREF expected[8] = {W, R, W, B, G, W, W, R};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(ColorAt(dest, i % 4, i / 4), expected[i]) << bpp << " bits, " << i;
    }
}

TEST(CDXImageColourKey, SixteenBitFillKeepsTheLowBitsAndIsTransparent) {
    Display display(16);
    CDXImage layer, dest;
    layer.CreateBlank(display.dd, 8, 8);
    dest.CreateBlank(display.dd, 8, 8);
    dest.Fill(0x1234);
    ASSERT_TRUE(layer.Fill(0xFF00FF));
    // A 16-bit pixel holds only the low half of 0xFF00FF, which leaves 0x00FF. This is a plain cut
    // of the number, not a conversion of magenta to 16 bits.
    EXPECT_EQ(RawPixel(layer.GetSurface(), 7, 7), 0x00FFu);
    // CLR_INVALID asks for no colour match and gives back the pixel already stored at the top
    // left.
    EXPECT_EQ(layer.ColorToPixel(CLR_INVALID), 0x00FFu);
    // SetColorKey is not called here, yet the filled layer is keyed on its own stored value, so
    // the keyed draw leaves all 64 destination pixels at 0x1234.
    layer.DrawFast(dest.GetSurface(), RECT{0, 0, 8, 8}, 0, 0, FastKeyed);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(RawPixel(dest.GetSurface(), i % 8, i / 8), 0x1234u);
}

TEST(CDXImageColourKey, AllOnesAt32BitsCannotBecomeAKey) {
    Display display(32);
    CDXImage image;
    image.CreateBlank(display.dd, 2, 2);
    EXPECT_TRUE(image.Fill(0xFFFFFFFF));
    // At 32 bits the stored pixel can be the same number as CLR_INVALID. The fill still succeeds,
    // but that number is refused as a key.
    EXPECT_EQ(image.ColorToPixel(CLR_INVALID), CLR_INVALID);
    EXPECT_FALSE(image.SetColorKey(CLR_INVALID));
}

TEST(CDXImageColourKey, ColorToPixelGivesThePaletteIndexAndLeavesTheTopLeftPixel) {
    Display display(8);
    CDXImage image;
    image.CreateBlank(display.dd, 3, 1);
    DWORD index = image.ColorToPixel(Magenta);
    EXPECT_EQ(index, platform::PixelFromColor(platform::DisplayFormatOfDepth(8), Magenta));
    EXPECT_LT(index, 256u);
    EXPECT_EQ((*platform::SystemPalette())[index], 0xFF00FFu);
    for (int bpp : {8, 16, 24, 32}) {
        // This inner Display resets the depth to 0 when it ends, although the outer one is still
        // alive. The checks that depend on the outer depth therefore come before the loop.
        Display other(bpp);
        CDXImage picture;
        picture.CreateBlank(other.dd, 3, 1);
        // The corner gets a colour different from the one looked up below, so a lookup that left
        // its own colour behind would change the value read back.
        Paint(picture, 0, 0, RGB(0, 153, 51));
        DWORD before = RawPixel(picture.GetSurface(), 0, 0);
        picture.ColorToPixel(RGB(10, 200, 30));
        EXPECT_EQ(RawPixel(picture.GetSurface(), 0, 0), before) << bpp;
    }
}

TEST(CDXImageBlits, DrawFastRefusesWhatDoesNotFitAndDrawCopiesUnscaled) {
    Display display(32);
    CDXImage image, dest;
    image.CreateBlank(display.dd, 75, 100);
    image.Fill(0x00FF0000);
    dest.CreateBlank(display.dd, 200, 200);
    dest.Fill(0);
    // The limits are exact: 126 + 75 = 201 passes the right edge of the 200-pixel destination,
    // while 125 + 75 and 100 + 100 just fit. A negative position and a source rectangle one pixel
    // wider than the image are refused as well, not clipped.
    EXPECT_FALSE(image.DrawFast(dest.GetSurface(), RECT{0, 0, 75, 100}, 126, 0, DDBLTFAST_WAIT));
    EXPECT_FALSE(image.DrawFast(dest.GetSurface(), RECT{0, 0, 75, 100}, -1, 0, DDBLTFAST_WAIT));
    EXPECT_FALSE(image.DrawFast(dest.GetSurface(), RECT{0, 0, 76, 100}, 0, 0, DDBLTFAST_WAIT));
    EXPECT_TRUE(image.DrawFast(dest.GetSurface(), RECT{0, 0, 75, 100}, 125, 100, DDBLTFAST_WAIT));
    dest.Fill(0);
    EXPECT_TRUE(image.Draw(dest.GetSurface(), RECT{0, 0, 75, 100}, 10, 20, DDBLT_WAIT, nullptr));
    struct Probe {
        int x, y;
        DWORD value;
    } probes[] = {{10, 20, 0xFF0000}, {84, 119, 0xFF0000}, {85, 119, 0}, {84, 120, 0}, {9, 20, 0}, {10, 19, 0}};
    for (const Probe& p : probes) EXPECT_EQ(RawPixel(dest.GetSurface(), p.x, p.y), p.value) << p.x << "," << p.y;
}

TEST(CDXImageBlits, FillAndDrawReportSuccessWhenTheBlitFailedButDrawFastDoesNot) {
    Display display(32);
    CDXImage image, dest;
    image.CreateBlank(display.dd, 4, 4);
    dest.CreateBlank(display.dd, 4, 4);
    HDC held = dest.GetDC();  // a surface lending its context refuses blits
    EXPECT_TRUE(dest.Fill(0x123456));
    EXPECT_TRUE(image.Draw(dest.GetSurface(), RECT{0, 0, 4, 4}, 0, 0, DDBLT_WAIT, nullptr));
    EXPECT_FALSE(image.DrawFast(dest.GetSurface(), RECT{0, 0, 4, 4}, 0, 0, DDBLTFAST_WAIT));
    // The context goes back first because RawPixel has to lock this surface. The pixel then shows
    // that the fill which returned TRUE changed nothing.
    dest.ReleaseDC(held);
    EXPECT_NE(RawPixel(dest.GetSurface(), 0, 0), 0x123456u);
    CDXImage empty;
    // The success reported above needs a surface to work on; an image without one answers FALSE.
    EXPECT_FALSE(empty.Fill(0));
    EXPECT_FALSE(empty.Draw(dest.GetSurface(), RECT{0, 0, 1, 1}, 0, 0, 0, nullptr));
    EXPECT_FALSE(image.CreateBlank(display.dd, 0, 4));
}

TEST(CDXImageBlits, BusyBlitterIsRetriedUntilItAnswers) {
    Display display(32);
    CDXImage image;
    image.CreateBlank(display.dd, 2, 2);
    platform::testing::SetBlitterBusy(3);  // the fill and the lock ask without waiting
    EXPECT_TRUE(image.Fill(0x00ABCDEF));
    // Fill can return TRUE without having painted, so the pixel is read back to prove that the
    // retries ended in a real fill.
    EXPECT_EQ(image.ColorToPixel(CLR_INVALID), 0x00ABCDEFu);
}

TEST(CDXImageRecovery, RestoredSurfaceIsKeptAndFailedRestoreReloadsTheStoredPath) {
    Display display(32);
    // The file is held by pointer so that it can be deleted in the middle of the test, before the
    // image goes.
    auto file = std::make_unique<BmpFile>(2, 1, std::vector<std::uint32_t>{0xFF00FF, 0x00FF00});
    CDXImage image, dest;
    {
        std::string path = file->path;  // the caller's copy goes away
        ASSERT_TRUE(image.LoadFromFile(display.dd, path.c_str()));
    }
    dest.CreateBlank(display.dd, 2, 1);

    // The surfaces are lost here, but restoring them works. Restoring brings back memory, not
    // content, and DrawFast does it by itself when it finds the surface lost.
    platform::testing::ChangeDisplayMode(32, true);
    dest.Fill(0x000000FF);
    EXPECT_EQ(image.GetSurface()->IsLost(), DDERR_SURFACELOST);
    EXPECT_TRUE(image.DrawFast(dest.GetSurface(), RECT{0, 0, 2, 1}, 0, 0, FastKeyed));
    EXPECT_EQ(image.GetSurface()->IsLost(), DD_OK);
    EXPECT_EQ(RawPixel(image.GetSurface(), 1, 0), 0u);  // restored, not reloaded

    // Now restoring fails, so the image has to load its file again, from its own copy of the path
    // and in the new 16-bit format. Its magenta pixel is left out, which shows the backdrop
    // 0x001F, and its green one arrives as 0x07E0, six green bits set.
    platform::testing::ChangeDisplayMode(16, false);
    dest.Fill(0x001F);  // rebuilt blank, at 16 bits
    ASSERT_TRUE(image.DrawFast(dest.GetSurface(), RECT{0, 0, 2, 1}, 0, 0, FastKeyed));
    EXPECT_EQ(RawPixel(dest.GetSurface(), 0, 0), 0x001Fu);
    EXPECT_EQ(RawPixel(dest.GetSurface(), 1, 0), 0x07E0u);

    // With the file gone neither recovery is possible: the draw fails and the image ends up empty
    // rather than keeping a lost surface.
    file.reset();
    platform::testing::ChangeDisplayMode(16, false);
    dest.Fill(0);
    EXPECT_FALSE(image.DrawFast(dest.GetSurface(), RECT{0, 0, 2, 1}, 0, 0, FastKeyed));
    EXPECT_EQ(image.GetSurface(), nullptr);
}

// A platform window of the framework, placed and sized by the test.
class TestWindow : public CWnd {
public:
    TestWindow(int x, int y, int size) : TestWindow(x, y, size, size) {}
    TestWindow(int x, int y, int width, int height) {
        // The GUI has to run before a window can be created. The window is made first and then
        // moved and sized; SWP_NOZORDER makes the null second argument of SetWindowPos irrelevant.
        platform::testing::StartGuiForTests();
        CreatePlatformWindow();
        ::SetWindowPos(m_hWnd, nullptr, x, y, width, height, SWP_NOZORDER);
    }
};

// A Present that cannot rebuild the screen's surfaces releases its DirectDraw
// object; the images made from it still rebuild theirs.
TEST(CDXImageRecovery, AnImageKeepsItsDirectDrawObjectAfterTheScreenLetsItGo) {
    // No Display is used, so that the screen's DirectDraw object is the one the image depends on.
    // The depth is therefore set and reset by hand.
    platform::testing::SetDisplayBitsPerPixel(32);
    TestWindow window(40, 50, 150);
    CDXScreen screen;
    ASSERT_TRUE(screen.Create(&window, 0, 0));
    CDXImage hands;
    ASSERT_TRUE(hands.CreateBlank(screen.GetDirectDraw(), 150, 150));
    screen.ReleaseAll();
    platform::testing::ChangeDisplayMode(32, false);
    // The surface is lost and cannot be restored, so Fill has to create a new one. That takes the
    // DirectDraw object the screen has already let go, which is alive because the image holds on
    // to it.
    EXPECT_TRUE(hands.Fill(0x00FF00FF));
    ASSERT_NE(hands.GetSurface(), nullptr) << "rebuilt blank";
    EXPECT_EQ(RawPixel(hands.GetSurface(), 149, 149), 0x00FF00FFu);
    hands.Release();
    platform::testing::SetDisplayBitsPerPixel(0);
}

TEST(CDXScreenPresent, PresentNeedsCreatedSurfaces) {
    Display display(32);
    CDXScreen screen;
    EXPECT_FALSE(screen.Present());
    TestWindow window(40, 50, 150);
    // A size of 0 by 0 means the window's own size, here 150 by 150.
    ASSERT_TRUE(screen.Create(&window, 0, 0));
    EXPECT_EQ(screen.GetWidth(), 150);
    EXPECT_EQ(screen.GetHeight(), 150);
    EXPECT_EQ(screen.GetWindow(), &window);
    EXPECT_TRUE(screen.Present());
    screen.ReleaseAll();
    EXPECT_EQ(screen.GetDirectDraw(), nullptr);
    EXPECT_FALSE(screen.Present());
}

// A second Create gives up the first screen's objects and builds new ones.
TEST(CDXScreenPresent, CreatingTwiceReplacesTheFirstScreen) {
    Display display(32);
    TestWindow window(40, 50, 150);
    CDXScreen screen;
    ASSERT_TRUE(screen.Create(&window, 60, 40));
    ASSERT_TRUE(screen.Create(&window, 0, 0));
    EXPECT_EQ(screen.GetWidth(), 150);
    EXPECT_EQ(screen.GetHeight(), 150);
    CDXImage layer;
    ASSERT_TRUE(layer.CreateBlank(screen.GetDirectDraw(), 150, 150));
    // DrawFast refuses what does not fit, so a 150-pixel layer going through shows that the back
    // buffer is the new one and not the 60 by 40 one.
    EXPECT_TRUE(layer.DrawFast(screen.GetBackBuffer(), RECT{0, 0, 150, 150}, 0, 0, FastKeyed));
    EXPECT_TRUE(screen.Present());
    layer.Release();
    screen.ReleaseAll();
}

TEST(CDXScreenPresent, SizeAndRecoveryFromALostDisplay) {
    Display display(32);
    TestWindow window(10, 20, 150);
    CDXScreen screen;
    ASSERT_TRUE(screen.Create(&window, 60, 40));
    EXPECT_EQ(screen.GetWidth(), 60);
    EXPECT_EQ(screen.GetHeight(), 40);
    EXPECT_EQ(screen.GetPrimaryDC(), nullptr);  // the primary has no memory of its own
    HDC dc = screen.GetBackBufferDC();
    EXPECT_NE(dc, nullptr);
    EXPECT_TRUE(screen.ReleaseBackBufferDC(dc));

    platform::testing::ChangeDisplayMode(32, true);  // both surfaces restored
    // The pointer is kept to tell the two recoveries apart: after a restore the back buffer is the
    // same object.
    IDirectDrawSurface3* backBuffer = screen.GetBackBuffer();
    EXPECT_TRUE(screen.Present());
    EXPECT_EQ(screen.GetBackBuffer(), backBuffer);
    EXPECT_EQ(backBuffer->IsLost(), DD_OK);

    platform::testing::ChangeDisplayMode(16, false);  // rebuilt, frame not shown
    // Present returns TRUE although this frame is lost: the new back buffer is blank, and the
    // caller has to draw again before the next Present.
    EXPECT_TRUE(screen.Present());
    EXPECT_EQ(screen.GetBackBuffer()->IsLost(), DD_OK);
    EXPECT_EQ(RawPixel(screen.GetBackBuffer(), 0, 0), 0u);
    EXPECT_TRUE(screen.Present());
}

// Every pixel of the back buffer reaches the window, the last column and the
// last row too, at every display depth: each edge and their corner have colours
// of their own, so a frame cut short or a row and a column swapped shows.
class PresentedFrame : public ::testing::TestWithParam<int> {};

// The corner is tested first because it satisfies both edge conditions. For a 7 by 5 frame, (6, 4)
// is white, (6, 0) red, (0, 4) green and (0, 0) blue.
COLORREF FrameColorAt(int x, int y, int width, int height) {
    const bool lastColumn = x == width - 1, lastRow = y == height - 1;
    if (lastColumn && lastRow) return RGB(255, 255, 255);
    if (lastColumn) return RGB(255, 0, 0);
    if (lastRow) return RGB(0, 255, 0);
    return RGB(0, 0, 255);
}

TEST_P(PresentedFrame, ReachesTheWindowsLastColumnAndLastRow) {
    Display display(GetParam());
    // Rows of 7 pixels take 7, 14 and 21 bytes at the three lower depths. None is a multiple of
    // four, so code that mistakes the row length for the pitch would slant the picture.
    constexpr int width = 7, height = 5;
    TestWindow window(40, 50, width, height);
    CDXScreen screen;
    ASSERT_TRUE(screen.Create(&window, 0, 0));
    HDC dc = screen.GetBackBufferDC();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) SetPixel(dc, x, y, FrameColorAt(x, y, width, height));
    // The back buffer must have its context back before Present, since a surface that lends it
    // cannot be blitted.
    screen.ReleaseBackBufferDC(dc);
    ASSERT_TRUE(screen.Present());
    // The lambda captures nothing: it can use width and height because they are constants, and
    // would not compile if they became ordinary variables.
    ExpectWindowShows(window.m_hWnd, width, height, [](int x, int y) { return FrameColorAt(x, y, width, height); });
    screen.ReleaseAll();
}

INSTANTIATE_TEST_SUITE_P(CDXScreenPresent, PresentedFrame, ::testing::Values(8, 16, 24, 32),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "At" + std::to_string(info.param) + "BitsPerPixel";
                         });

// The keyed copy runs in vectors of 4, 8 or 16 pixels with a row's remainder
// one by one: widths on either side of each vector's length, and a block whose
// rows start at odd places, leave out exactly the key's pixels.
class KeyedCopy : public ::testing::TestWithParam<int> {};

TEST_P(KeyedCopy, LeavesOutExactlyTheKeysPixelsWhateverTheRowsLength) {
    const platform::PixelFormat format = platform::DisplayFormatOfDepth(GetParam());
    const DWORD mask = platform::PixelMask(format), key = 0x5A5A5A & mask;
    for (int width : {1, 3, 4, 7, 8, 15, 16, 17, 31, 33, 75}) {
        constexpr int height = 3, x = 5, y = 1, sourceX = 2;
        platform::PixelStore source(format, sourceX + width, height, false);
        // The target is larger than the block by 5 columns on the left, 2 on the right and a row
        // above and below, so a vector that writes past the block hits backdrop that is checked.
        platform::PixelStore target(format, x + width + 2, y + height + 1, true);
        // Every third pixel of a row is the key, shifted from row to row: columns 0, 3, 6 in the
        // first and 2, 5, 8 in the second. Key pixels thus fall on different places within a
        // vector.
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < sourceX + width; ++col)
                source.buffer.write(col, row, (col * 7 + row) % 3 == 0 ? key : (0x10203 * (col + 9 * row + 1)) & mask);
        const auto backdrop = [&](int col, int row) { return (0x30201 * (col + row + 1)) & mask; };
        for (int row = 0; row < target.buffer.height; ++row)
            for (int col = 0; col < target.buffer.width; ++col) target.buffer.write(col, row, backdrop(col, row));
        platform::CopyPixels(target.buffer, x, y, source.buffer, sourceX, 0, width, height, &key);
        for (int row = 0; row < target.buffer.height; ++row)
            for (int col = 0; col < target.buffer.width; ++col) {
                const bool inBlock = col >= x && col < x + width && row >= y && row < y + height;
                // Outside the block the source counts as key, so both cases expect the backdrop.
                // Comparing the pixel read, not the pattern, also covers accidental keys: at 8
                // bits the value for column 29 of row 0 is 3 * 30 = 0x5A, the key itself.
                const DWORD from = inBlock ? source.buffer.read(col - x + sourceX, row - y) : key;
                const DWORD expected = from == key ? backdrop(col, row) : from;
                ASSERT_EQ(target.buffer.read(col, row), expected) << width << " wide, at " << col << "," << row;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(CopyPixels, KeyedCopy, ::testing::Values(8, 16, 24, 32),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "At" + std::to_string(info.param) + "BitsPerPixel";
                         });

}  // namespace
