// Frames composed of keyed layers reach the window as blitting each layer at
// once would leave them, whatever changes between frames: the layers' pixels,
// their keys, the back buffer itself, or the blits a frame is made of.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/dximage.h"
#include "engine/dxscreen.h"
#include "platform/ddraw_testing.h"
#include "platform/user_testing.h"
#include "window_pixels.h"

namespace {

// Each story drives a Scene, which sends every blit to the real back buffer and repeats it pixel
// by pixel on a plain array, the model. After Present the window must match that array. The model
// is not cleared between frames, because the back buffer keeps its pixels too, and whatever no
// layer covers shows through from earlier frames. Changes to a layer or to the back buffer
// therefore have to go through the helpers here, which update the surface and the record together.
constexpr int kWidth = 12, kHeight = 10;
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr DWORD kFastKeyed = DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT;

// The screen is created with size 0 by 0 and so takes this window's size, which has to equal that
// of the model. The unnamed namespace keeps the class apart from the one of the same name in
// dx_fixture.h.
class TestWindow : public CWnd {
public:
    TestWindow() {
        platform::testing::StartGuiForTests();
        CreatePlatformWindow();
        ::SetWindowPos(m_hWnd, nullptr, 40, 50, kWidth, kHeight, SWP_NOZORDER);
    }
};

// An image with the test's own record of its pixels and key.
struct Layer {
    CDXImage image;
    int width = 0, height = 0;
    // Row by row, so pixel (x, y) is at y * width + x.
    std::vector<COLORREF> pixels;
    COLORREF key = kKey;

    // Replaces size and pixels but keeps the key member and applies it to the new surface, so a
    // layer made anew stays transparent in the same colour.
    void Create(IDirectDraw2* dd, int w, int h, const std::function<COLORREF(int, int)>& colourAt) {
        width = w, height = h;
        ASSERT_TRUE(image.CreateBlank(dd, w, h));
        pixels.assign(static_cast<std::size_t>(w) * h, 0);
        HDC dc = image.GetDC();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) SetPixel(dc, x, y, pixels[y * w + x] = colourAt(x, y));
        image.ReleaseDC(dc);
        image.SetColorKey(key);
    }
    // The assignment inside the call gives record and surface the same colour. The position is not
    // checked and must lie inside the layer.
    void Paint(int x, int y, COLORREF colour) {
        HDC dc = image.GetDC();
        SetPixel(dc, x, y, pixels[y * width + x] = colour);
        image.ReleaseDC(dc);
    }
    void Key(COLORREF colour) { image.SetColorKey(key = colour); }
};

// A blit of the back buffer onto itself, without a key.
constexpr int kBackBuffer = -1;

// The source's right and bottom are exclusive, and x and y place its top left corner. Nothing
// clips a blit, so it must fit the layer and the back buffer.
struct Blit {
    int layer;
    RECT source;
    int x, y;
};

// A face with a hole of key colour, a character of two 4 x 4 frames side by
// side, and a hands layer of key colour save one line.
class Scene {
public:
    Scene() {
        platform::testing::SetDisplayBitsPerPixel(32);
        EXPECT_TRUE(m_screen.Create(&m_window, 0, 0));
        IDirectDraw2* dd = m_screen.GetDirectDraw();
        // The colours differ from pixel to pixel, so a shifted copy shows. The hole is the 4 x 4
        // corner from (8, 6) to (11, 9).
        layers[0].Create(dd, kWidth, kHeight,
                         [](int x, int y) { return (x >= 8 && y >= 6) ? kKey : RGB(20 * x, 20 * y, 100); });
        layers[1].Create(dd, 8, 4, [](int x, int y) {
            return (x % 4 == y) ? kKey : (x < 4 ? RGB(200, 10 * y, 0) : RGB(0, 200, 10 * y));
        });
        layers[2].Create(dd, kWidth, kHeight, [](int x, int y) { return x == y ? RGB(255, 255, 255) : kKey; });
        // Black, like the new back buffer, which shows through the face's hole until something is
        // drawn there.
        m_model.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    }
    ~Scene() {
        // The layers are released while the screen and its DirectDraw object still exist, and the
        // depth is reset last.
        for (Layer& layer : layers) layer.image.Release();
        m_screen.ReleaseAll();
        platform::testing::SetDisplayBitsPerPixel(0);
    }

    // Composes the frame, presents it and compares the window with the model.
    void Frame(const std::vector<Blit>& blits) {
        Compose(blits);
        ASSERT_TRUE(m_screen.Present());
        ++m_frames;
        ExpectWindowShows(
            m_window.m_hWnd, kWidth, kHeight, [&](int x, int y) { return m_model[y * kWidth + x]; },
            "frame " + std::to_string(m_frames));
    }
    // The usual frame: face, the character's frame at a place, hands.
    void Frame(int characterFrame, int x = 2, int y = 3) { Frame(usual(characterFrame, x, y)); }
    // A frame nobody is shown, as while the window is out of sight.
    void Unshown(int characterFrame, int x = 2, int y = 3) { Compose(usual(characterFrame, x, y)); }
    // Draws without presenting, so several calls can pile up before one Present.
    void Compose(const std::vector<Blit>& blits) {
        for (const Blit& b : blits) {
            if (b.layer == kBackBuffer) {
                copyWithinBackBuffer(b);
                continue;
            }
            Layer& layer = layers[b.layer];
            ASSERT_TRUE(layer.image.DrawFast(m_screen.GetBackBuffer(), b.source, b.x, b.y, kFastKeyed));
            // The same blit on the model: with source left 4 placed at (2, 3), layer pixel (4, 0)
            // goes to index 3 * 12 + 2 = 38. Key pixels leave the model as it was.
            for (int y = b.source.top; y < b.source.bottom; ++y)
                for (int x = b.source.left; x < b.source.right; ++x) {
                    const COLORREF colour = layer.pixels[y * layer.width + x];
                    if (colour != layer.key)
                        m_model[(b.y + y - b.source.top) * kWidth + b.x + x - b.source.left] = colour;
                }
        }
    }
    std::vector<Blit> usual(int characterFrame, int x, int y) const {
        return {{0, whole(0), 0, 0},
                {1, RECT{4 * characterFrame, 0, 4 * characterFrame + 4, 4}, x, y},
                {2, whole(2), 0, 0}};
    }
    void PaintBackBuffer(int x, int y, COLORREF colour) {
        HDC dc = m_screen.GetBackBufferDC();
        SetPixel(dc, x, y, m_model[y * kWidth + x] = colour);
        m_screen.ReleaseBackBufferDC(dc);
    }
    // Another character, of other colours, in an image made anew.
    void ReplaceCharacter() {
        // The new picture has no key-coloured pixel, so it also covers the diagonal the old one
        // left open.
        layers[1].image.Release();
        layers[1].Create(m_screen.GetDirectDraw(), 8, 4, [](int x, int y) { return RGB(10 * x, 50, 10 * y); });
    }
    RECT whole(int layer) const { return RECT{0, 0, layers[layer].width, layers[layer].height}; }
    // The character's second frame made like its first but for one pixel.
    void CharacterFramesAlikeBut(int x, int y) {
        // Frame 1 starts at column 4. For (1, 2), the pixel at column 5 of row 2 stays green while
        // its counterpart in frame 0 is red.
        Layer& character = layers[1];
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                if (column != x || row != y) character.Paint(4 + column, row, character.pixels[row * 8 + column]);
    }

    Layer layers[3];

private:
    void copyWithinBackBuffer(const Blit& b) {
        RECT source = b.source;
        IDirectDrawSurface3* backBuffer = m_screen.GetBackBuffer();
        ASSERT_EQ(backBuffer->BltFast(b.x, b.y, backBuffer, &source, DDBLTFAST_WAIT), DD_OK);
        // Reading from a copy keeps the result right even where source and target overlap.
        const std::vector<COLORREF> before = m_model;
        for (int y = source.top; y < source.bottom; ++y)
            for (int x = source.left; x < source.right; ++x)
                m_model[(b.y + y - source.top) * kWidth + b.x + x - source.left] = before[y * kWidth + x];
    }

    TestWindow m_window;
    CDXScreen m_screen;
    std::vector<COLORREF> m_model;
    // Counts presented frames only; the number names the frame in a failure message.
    int m_frames = 0;
};

struct Story {
    const char* name;
    std::function<void(Scene&)> tell;
};

// GoogleTest finds this by argument type, so it has to stay in Story's namespace; failures then
// print the name instead of raw bytes.
void PrintTo(const Story& story, std::ostream* out) { *out << story.name; }

class ComposedFrames : public ::testing::TestWithParam<Story> {};

// A failed ASSERT inside a Scene helper leaves only that helper, so the story runs on and may
// report later frames too.
TEST_P(ComposedFrames, ShowWhatBlittingEachLayerAtOnceWouldShow) {
    Scene scene;
    GetParam().tell(scene);
}

const Story kStories[] = {
    {"TheCharacterAnimatingInPlace",
     [](Scene& s) {
         for (int i = 0; i < 5; ++i) s.Frame(i % 2);
     }},
    {"TheSameFrameTwice", [](Scene& s) { s.Frame(1), s.Frame(1), s.Frame(0); }},
    {"TheCharacterWalkingIntoTheFacesHole", [](Scene& s) { s.Frame(0, 2, 3), s.Frame(1, 7, 5), s.Frame(0, 8, 6); }},
    {"TheHandsRedrawnBetweenFrames",
     [](Scene& s) {
         // (9, 7) lies in the face's hole, so once the hands are back to the key colour there,
         // nothing covers the blue and it must remain visible.
         s.Frame(0), s.layers[2].Paint(9, 7, RGB(0, 0, 255)), s.Frame(1), s.layers[2].Paint(9, 7, kKey), s.Frame(0);
     }},
    {"AColourKeyChangedBetweenFrames",
     [](Scene& s) { s.Frame(0), s.layers[1].Key(RGB(200, 0, 0)), s.Frame(0), s.layers[1].Key(kKey), s.Frame(0); }},
    {"TheBackBufferDrawnOnBetweenFrames",
     [](Scene& s) {
         // (11, 9) is in the hole and stays visible, while (0, 0) is covered again by the face and
         // the hands' line.
         s.Frame(0), s.PaintBackBuffer(11, 9, RGB(1, 2, 3)), s.PaintBackBuffer(0, 0, RGB(4, 5, 6)), s.Frame(1);
     }},
    {"ALayerLeftOutAndBroughtBack",
     [](Scene& s) {
         // At (8, 6) the character fills the hole exactly, so its pixels must still show in the
         // next frame, which leaves it out.
         s.Frame(0, 8, 6);
         s.Frame({{0, s.whole(0), 0, 0}, {2, s.whole(2), 0, 0}});
         s.Frame(1, 8, 6);
     }},
    {"TheCharacterReplacedBetweenFrames", [](Scene& s) { s.Frame(0), s.ReplaceCharacter(), s.Frame(0); }},
    {"TheBackBufferCopyingWhatTheFaceJustDrewBeforeTheHandsCoverIt",
     [](Scene& s) {
         // The copied corner must hold the face alone: taken after the hands, it would carry three
         // white pixels of their line along to column 9.
         for (int i = 0; i < 3; ++i)
             s.Frame({{0, s.whole(0), 0, 0},
                      {1, RECT{4 * (i % 2), 0, 4 * (i % 2) + 4, 4}, 2, 3},
                      {kBackBuffer, RECT{0, 0, 3, 3}, 9, 0},
                      {2, s.whole(2), 0, 0}});
     }},
    {"TheCharactersFramesAlikeButForOnePixel",
     [](Scene& s) {
         s.CharacterFramesAlikeBut(1, 2);
         for (int i = 0; i < 5; ++i) s.Frame(i % 2);
     }},
    {"TheCharactersFramesAlikeThenOneRepaintedWhileItAnimates",
     [](Scene& s) {
         // The first frame's top left pixel is the key, so (4, 0) is transparent too until it is
         // painted; from then on the frames differ in two pixels.
         s.CharacterFramesAlikeBut(0, 3);
         s.Frame(0), s.Frame(1), s.layers[1].Paint(4, 0, RGB(9, 99, 9)), s.Frame(0), s.Frame(1), s.Frame(0);
     }},
    {"FramesPiledUpUnshown",
     [](Scene& s) { s.Frame(0), s.Unshown(1, 7, 5), s.Unshown(0, 8, 6), s.Unshown(1, 7, 5), s.Frame(0, 1, 1); }},
    {"LayersInAnotherOrder",
     [](Scene& s) {
         // Drawn last, the character covers the hands' line at (3, 3), (4, 4) and (5, 5), which
         // were white in the frame before.
         s.Frame(0);
         s.Frame({{0, s.whole(0), 0, 0}, {2, s.whole(2), 0, 0}, {1, RECT{0, 0, 4, 4}, 2, 3}});
     }},
};

INSTANTIATE_TEST_SUITE_P(Layers, ComposedFrames, ::testing::ValuesIn(kStories),
                         [](const ::testing::TestParamInfo<Story>& info) { return std::string(info.param.name); });

}  // namespace
