// The DirectDraw object and the engine's images: colour keys at every depth,
// blits that do not fit or fail, and surfaces lost with the display mode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "dx_fixture.h"
#include "engine/dxscreen.h"
#include "platform/gdi/pixels.h"
#include "tests/support/bmp_file.h"

namespace {

// The tests drive the engine's images through the emulated DirectDraw and read results back either
// as raw surface values or as colours through GDI. A Display sets the emulated depth before it
// creates the DirectDraw object, and its destructor resets the depth and the busy count, so
// neither carries over to the next test. Images are declared after the Display and are therefore
// destroyed before it. The recovery tests change the display mode beneath live images and then
// draw, since a Fill or DrawFast is what brings a lost surface back.
constexpr COLORREF Magenta = RGB(255, 0, 255);

// The context has to go back before the image is used again, because a surface that is lending its
// context refuses blits.
void Paint(CDXImage& image, int x, int y, COLORREF color) {
    HDC dc = image.GetDC();
    SetPixel(dc, x, y, color);
    image.ReleaseDC(dc);
}

// A 24-bit BMP file, removed at the end of the test.
class BmpFile {
public:
    // The values run row by row from the top. mkstemp creates the file and writes its unique name
    // into pattern; its descriptor is closed at once because the stream opens the file again by
    // path. That stream is a temporary, so the data is flushed and closed before the constructor
    // returns.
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
    EXPECT_EQ(unknown->Release(), 1u);
    // Starts out non-null so that the check below proves a refused query clears the pointer.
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
    // Both interfaces share one count: the query raised it to 2, so the first release leaves 1 and
    // the second, through the other interface, ends the surface.
    EXPECT_EQ(surface->Release(), 1u);
    EXPECT_EQ(surface3->Release(), 0u);
    desc.dwSize = 120;
    EXPECT_EQ(display.dd->CreateSurface(&desc, &surface, nullptr), DDERR_INVALIDPARAMS);
}

TEST(DirectDraw, SurfacesTakeTheDisplayFormat) {
    struct Case {
        int bpp;
        DWORD flags, red;
    } cases[] = {
        {8, DDPF_PALETTEINDEXED8, 0}, {16, DDPF_RGB, 0xF800}, {24, DDPF_RGB, 0xFF0000}, {32, DDPF_RGB, 0xFF0000}};
    // The red masks pin the layouts: 0xF800 is the top five of 16 bits, and a palette surface has
    // no mask at all.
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
        // A row may be padded, so only a lower bound holds: at 24 bits, five pixels need 15 bytes.
        EXPECT_GE(desc.lPitch, 5 * k.bpp / 8);
        // The surface is locked here as well, so this also fixes that the missing out pointer is
        // reported ahead of the busy state.
        EXPECT_EQ(image.GetSurface()->GetDC(nullptr), DDERR_INVALIDPARAMS);
        HDC dc = nullptr;
        EXPECT_EQ(image.GetSurface()->GetDC(&dc), DDERR_SURFACEBUSY);  // locked
        image.GetSurface()->Unlock(nullptr);
    }
}

TEST(CDXImageColourKey, MagentaTopLeftLeavesOutEveryMagentaPixelAtEveryDepth) {
    // The first pixel is magenta and becomes the key on loading. Magenta also stands at indices 2,
    // 5 and 6, and all four places must keep the white of the destination.
    BmpFile file(4, 2, {0xFF00FF, 0xFF0000, 0xFF00FF, 0x0000FF, 0x00FF00, 0xFF00FF, 0xFF00FF, 0xFF0000});
    for (int bpp : {8, 16, 24, 32}) {
        Display display(bpp);
        CDXImage image, dest;
        ASSERT_TRUE(image.LoadFromFile(display.dd, file.path.c_str()));
        ASSERT_TRUE(dest.CreateBlank(display.dd, 4, 2));
        // Fill takes a raw surface value, not a COLORREF, so white is converted for each depth
        // first.
        dest.Fill(dest.ColorToPixel(RGB(255, 255, 255)));
        ASSERT_TRUE(image.DrawFast(dest.GetSurface(), RECT{0, 0, 4, 2}, 0, 0, FastKeyed));
        const COLORREF W = RGB(255, 255, 255), R = RGB(255, 0, 0), B = RGB(0, 0, 255), G = RGB(0, 255, 0);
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
    // A 16-bit pixel holds only the low half of 0xFF00FF, which is 0x00FF; the value is cut, not
    // converted as a colour.
    EXPECT_EQ(RawPixel(layer.GetSurface(), 7, 7), 0x00FFu);
    EXPECT_EQ(layer.ColorToPixel(CLR_INVALID), 0x00FFu);
    // No key was set by hand: the fill made its own value the key, so the blit skips all 64 pixels
    // and 0x1234 stays.
    layer.DrawFast(dest.GetSurface(), RECT{0, 0, 8, 8}, 0, 0, FastKeyed);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(RawPixel(dest.GetSurface(), i % 8, i / 8), 0x1234u);
}

TEST(CDXImageColourKey, AllOnesAt32BitsCannotBecomeAKey) {
    Display display(32);
    CDXImage image;
    image.CreateBlank(display.dd, 2, 2);
    // This pixel has the same bits as CLR_INVALID, which SetColorKey refuses, yet the fill itself
    // still counts as done.
    EXPECT_TRUE(image.Fill(0xFFFFFFFF));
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
    // Each inner Display sets the shared emulated depth anew and resets it to 0 when it goes, so
    // the 8 bits chosen above no longer hold from here on.
    for (int bpp : {8, 16, 24, 32}) {
        Display other(bpp);
        CDXImage picture;
        picture.CreateBlank(other.dd, 3, 1);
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
    // The limits are exact: 126 + 75 is 201, one past the width of 200, while 125 + 75 and 100 +
    // 100 below just fit. Nothing is clipped; a blit that does not fit is refused whole.
    EXPECT_FALSE(image.DrawFast(dest.GetSurface(), RECT{0, 0, 75, 100}, 126, 0, DDBLTFAST_WAIT));
    EXPECT_FALSE(image.DrawFast(dest.GetSurface(), RECT{0, 0, 75, 100}, -1, 0, DDBLTFAST_WAIT));
    EXPECT_FALSE(image.DrawFast(dest.GetSurface(), RECT{0, 0, 76, 100}, 0, 0, DDBLTFAST_WAIT));
    EXPECT_TRUE(image.DrawFast(dest.GetSurface(), RECT{0, 0, 75, 100}, 125, 100, DDBLTFAST_WAIT));
    dest.Fill(0);
    EXPECT_TRUE(image.Draw(dest.GetSurface(), RECT{0, 0, 75, 100}, 10, 20, DDBLT_WAIT, nullptr));
    struct Probe {
        int x, y;
        // The copy covers columns 10 to 84 and rows 20 to 119. Two probes are its opposite
        // corners, and the other four lie one pixel outside each edge.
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
    // A true result from Fill or Draw does not prove that pixels changed; the read after ReleaseDC
    // shows that this fill never landed.
    EXPECT_TRUE(dest.Fill(0x123456));
    EXPECT_TRUE(image.Draw(dest.GetSurface(), RECT{0, 0, 4, 4}, 0, 0, DDBLT_WAIT, nullptr));
    EXPECT_FALSE(image.DrawFast(dest.GetSurface(), RECT{0, 0, 4, 4}, 0, 0, DDBLTFAST_WAIT));
    dest.ReleaseDC(held);
    EXPECT_NE(RawPixel(dest.GetSurface(), 0, 0), 0x123456u);
    // Without a surface there is nothing to try, and here Fill and Draw do report failure.
    CDXImage empty;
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
    EXPECT_EQ(image.ColorToPixel(CLR_INVALID), 0x00ABCDEFu);
}

TEST(CDXImageRecovery, RestoredSurfaceIsKeptAndFailedRestoreReloadsTheStoredPath) {
    Display display(32);
    // Held by pointer so that the file can be deleted in mid-test while the image still remembers
    // its path.
    auto file = std::make_unique<BmpFile>(2, 1, std::vector<std::uint32_t>{0xFF00FF, 0x00FF00});
    CDXImage image, dest;
    {
        std::string path = file->path;  // the caller's copy goes away
        ASSERT_TRUE(image.LoadFromFile(display.dd, path.c_str()));
    }
    dest.CreateBlank(display.dd, 2, 1);

    platform::testing::ChangeDisplayMode(32, true);
    // Filling recovers only the destination, so the image is still lost on the next line and the
    // draw has to restore it.
    dest.Fill(0x000000FF);
    EXPECT_EQ(image.GetSurface()->IsLost(), DDERR_SURFACELOST);
    EXPECT_TRUE(image.DrawFast(dest.GetSurface(), RECT{0, 0, 2, 1}, 0, 0, FastKeyed));
    EXPECT_EQ(image.GetSurface()->IsLost(), DD_OK);
    // A restored surface gets its memory back but not its picture. Had the file been read again,
    // this pixel would be 0x00FF00.
    EXPECT_EQ(RawPixel(image.GetSurface(), 1, 0), 0u);  // restored, not reloaded

    // Now restoring fails too, so the image is loaded from its file again, with its key: the
    // magenta pixel leaves 0x001F, and green becomes 0x07E0 in 16 bits.
    platform::testing::ChangeDisplayMode(16, false);
    dest.Fill(0x001F);  // rebuilt blank, at 16 bits
    ASSERT_TRUE(image.DrawFast(dest.GetSurface(), RECT{0, 0, 2, 1}, 0, 0, FastKeyed));
    EXPECT_EQ(RawPixel(dest.GetSurface(), 0, 0), 0x001Fu);
    EXPECT_EQ(RawPixel(dest.GetSurface(), 1, 0), 0x07E0u);

    // With the file gone the reload fails as well, and the image ends up without a surface rather
    // than with a stale one.
    file.reset();
    platform::testing::ChangeDisplayMode(16, false);
    dest.Fill(0);
    EXPECT_FALSE(image.DrawFast(dest.GetSurface(), RECT{0, 0, 2, 1}, 0, 0, FastKeyed));
    EXPECT_EQ(image.GetSurface(), nullptr);
}

// A Present that cannot rebuild the screen's surfaces releases its DirectDraw
// object; the images made from it still rebuild theirs.
TEST(CDXImageRecovery, AnImageKeepsItsDirectDrawObjectAfterTheScreenLetsItGo) {
    // The screen creates its own DirectDraw object, so the depth is set here without a Display and
    // has to be reset by hand at the end.
    platform::testing::SetDisplayBitsPerPixel(32);
    TestWindow window(40, 50, 150);
    CDXScreen screen;
    ASSERT_TRUE(screen.Create(&window, 0, 0));
    CDXImage hands;
    ASSERT_TRUE(hands.CreateBlank(screen.GetDirectDraw(), 150, 150));
    screen.ReleaseAll();
    platform::testing::ChangeDisplayMode(32, false);
    EXPECT_TRUE(hands.Fill(0x00FF00FF));
    ASSERT_NE(hands.GetSurface(), nullptr) << "rebuilt blank";
    // Fill reports success even when its blit fails, so the last pixel is read to prove that the
    // rebuilt surface was really filled.
    EXPECT_EQ(RawPixel(hands.GetSurface(), 149, 149), 0x00FF00FFu);
    hands.Release();
    platform::testing::SetDisplayBitsPerPixel(0);
}

}  // namespace
