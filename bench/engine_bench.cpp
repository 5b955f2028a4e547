// The animation tick's graphics at 32 bits: composing the three layers and
// redrawing the hands.
#include <benchmark/benchmark.h>

#include <memory>

#include "clock/clock_dialog.h"
#include "engine/dxsprite.h"
#include "platform/ddraw_testing.h"
#include "platform/gdi.h"
#include "platform/user_testing.h"

namespace {

// The depth is set before the object is created. QueryInterface gives dd a reference of its own,
// so the first interface can be released at once; the caller releases dd.
IDirectDraw2* DirectDraw32() {
    platform::testing::SetDisplayBitsPerPixel(32);
    IDirectDraw* first = nullptr;
    IDirectDraw2* dd = nullptr;
    DirectDrawCreate(nullptr, &first, nullptr);
    first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&dd));
    first->Release();
    return dd;
}

// A layer of the given size with a keyed background and a filled middle.
void MakeLayer(CDXSprite& sprite, IDirectDraw2* dd, int x, int y, int width, int height, DWORD frames) {
    // The whole layer is first filled with magenta and the ellipse then leaves a margin of 10
    // pixels: at 150 x 150 it spans 10 to 140. The device context is given back before the layer
    // is drawn anywhere.
    sprite.CreateBlank(dd, x, y, width, height, frames, "layer");
    CDXImage* image = sprite.GetImage();
    image->Fill(0xFF00FF);
    HDC dc = image->GetDC();
    Ellipse(dc, 10, 10, width - 10, height - 10);
    image->ReleaseDC(dc);
}

// Layers and buffers are made before the loop, so their creation is not timed.
void BM_TickComposition(benchmark::State& state) {
    IDirectDraw2* dd = DirectDraw32();
    CDXSprite face, person, hands;
    MakeLayer(face, dd, 0, 0, 150, 150, 1);
    MakeLayer(person, dd, 25, 30, 200, 100, 2);
    MakeLayer(hands, dd, 0, 0, 150, 150, 1);
    CDXImage backBuffer, picture;
    backBuffer.CreateBlank(dd, 150, 150);
    picture.CreateBlank(dd, 150, 150);
    const DWORD flags = DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT;
    for (auto _ : state) {
        person.NextFrame(TRUE);
        // Drawn from back to front: the face, the person over it, the hands on top.
        face.DrawFast(backBuffer.GetSurface(), flags);
        person.DrawFast(backBuffer.GetSurface(), flags);
        hands.DrawFast(backBuffer.GetSurface(), flags);
        // Present's copy of the whole back buffer.
        backBuffer.Draw(picture.GetSurface(), RECT{0, 0, 150, 150}, 0, 0, DDBLT_WAIT, nullptr);
    }
    // What was created from dd is released before dd itself.
    face.Release();
    person.Release();
    hands.Release();
    backBuffer.Release();
    picture.Release();
    dd->Release();
}
BENCHMARK(BM_TickComposition);

void BM_DrawHands(benchmark::State& state) {
    platform::testing::StartGuiForTests();
    IDirectDraw2* dd = DirectDraw32();
    auto dialog = std::make_unique<ClockDialog>();
    dialog->m_hands.CreateBlank(dd, 0, 0, 150, 150, 1, nullptr);
    // Goes from 0 to 59 and round again, so successive passes draw the second hand in different
    // places.
    WORD second = 0;
    for (auto _ : state) {
        dialog->DrawHands(10, 10, second);
        second = static_cast<WORD>((second + 1) % 60);
    }
    DeleteObject(dialog->m_hRgn);  // no window ever took it
    // The dialog goes first, as its hands layer was created from dd.
    dialog.reset();
    dd->Release();
}
BENCHMARK(BM_DrawHands);

}  // namespace
