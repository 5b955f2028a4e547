/*
 * Checks the clock's hands in two steps: the coordinates ComputeHands returns for a size and a
 * time, then the pixels DrawHands leaves in the dialog's hands layer. The pixel tests share a
 * fixture that makes the DirectDraw object, the layer and a back buffer by hand, without opening
 * the clock window. They read a result by blitting the layer onto a blue buffer, so blue in the
 * picture means the layer is transparent there. The last test draws with no surface and compares
 * the GDI objects alive before and after.
 */
#include <gtest/gtest.h>

#include "clock/clock_dialog.h"
#include "clock/clock_hands.h"
#include "platform/ddraw_testing.h"
#include "platform/gdi.h"
#include "platform/gdi_testing.h"
#include "platform/user_testing.h"

namespace {

// The loop follows the expected list, not the array: a shorter list leaves points unchecked, and a
// longer one would read past got[3].
void ExpectPoints(const POINT (&got)[4], std::initializer_list<POINT> expected, const char* what) {
    int i = 0;
    for (const POINT& p : expected) {
        EXPECT_EQ(got[i].x, p.x) << what << " point " << i;
        EXPECT_EQ(got[i].y, p.y) << what << " point " << i;
        ++i;
    }
}

TEST(ClockHandsGeometry, WorkedExamples) {
    // Size 150 puts the centre at 75, 75. Each hand lists its tip, one side, its tail and the
    // other side, so the 3:00 hour tip lies 32 to the right of the centre and its tail 9 to the
    // left.
    HandsGeometry three = ComputeHands(150, 3, 0, 0);
    ExpectPoints(three.hour, {{107, 75}, {75, 81}, {66, 75}, {75, 68}}, "3:00 hour");
    ExpectPoints(three.minute, {{75, 23}, {78, 75}, {75, 84}, {71, 75}}, "3:00 minute");
    EXPECT_EQ(three.secondEnd.x, 75);
    EXPECT_EQ(three.secondEnd.y, 10);
    EXPECT_EQ(three.dot.left, 72);
    EXPECT_EQ(three.dot.top, 72);
    EXPECT_EQ(three.dot.right, 78);
    EXPECT_EQ(three.dot.bottom, 78);

    // The smaller units move the bigger hands. Thirty seconds put the minute hand at 63 degrees,
    // not 60, so its tip is 121, 51: about 52 * sin 63 = 46 to the right and 52 * cos 63 = 23 up.
    HandsGeometry ten = ComputeHands(150, 10, 10, 30);
    ExpectPoints(ten.hour, {{48, 56}, {78, 69}, {81, 79}, {71, 80}}, "10:10:30 hour");
    ExpectPoints(ten.minute, {{121, 51}, {76, 78}, {66, 79}, {73, 71}}, "10:10:30 minute");
    EXPECT_EQ(ten.secondEnd.x, 75);
    EXPECT_EQ(ten.secondEnd.y, 140);
}

TEST(ClockHandsGeometry, SecondHandEndsTruncatedBeforeTheCentreIsAdded) {
    struct Case {
        // At 40 seconds the x offset is 65 * sin 240 = -56.29. Cut to -56 and then added to 75 it
        // gives 19; adding first would give 18.71 and so 18.
        WORD second;
        LONG x, y;
    } cases[] = {{40, 19, 107}, {45, 10, 75}, {15, 140, 75}, {0, 75, 10}};
    for (const Case& k : cases) {
        HandsGeometry g = ComputeHands(150, 0, 0, k.second);
        EXPECT_EQ(g.secondEnd.x, k.x) << k.second;
        EXPECT_EQ(g.secondEnd.y, k.y) << k.second;
    }
}

TEST(ClockHandsGeometry, HoursRepeatEveryTwelve) {
    // Minute 25 and second 40 are not zero, so the part of the hour hand's angle that lies between
    // two hours is compared too.
    for (auto [a, b] : {std::pair<WORD, WORD>{15, 3}, {0, 12}, {23, 11}}) {
        HandsGeometry x = ComputeHands(150, a, 25, 40), y = ComputeHands(150, b, 25, 40);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(x.hour[i].x, y.hour[i].x) << a;
            EXPECT_EQ(x.hour[i].y, y.hour[i].y) << a;
        }
    }
}

// The clock window's hands layer on a 32-bit display, composed onto a blue
// back buffer as the animation tick does.
class HandsLayer : public ::testing::Test {
protected:
    void SetUp() override {
        platform::testing::StartGuiForTests();
        // The depth is set before DirectDraw is created, so that the surfaces below are made for a
        // 32-bit display.
        platform::testing::SetDisplayBitsPerPixel(32);
        IDirectDraw* first = nullptr;
        DirectDrawCreate(nullptr, &first, nullptr);
        first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&dd));
        // QueryInterface took a reference of its own for dd, so the first interface can go.
        first->Release();
        dialog = std::make_unique<ClockDialog>();
        ASSERT_TRUE(dialog->m_hands.CreateBlank(dd, 0, 0, 150, 150, 1, nullptr));
        ASSERT_TRUE(backBuffer.CreateBlank(dd, 150, 150));
    }
    void TearDown() override {
        // No window took the region over, so it is deleted here, while the dialog that holds its
        // handle still exists. The surfaces go before the DirectDraw object that made them.
        DeleteObject(dialog->m_hRgn);
        dialog.reset();
        backBuffer.Release();
        dd->Release();
        platform::testing::SetDisplayBitsPerPixel(0);
    }
    // The picture after composing the layer onto blue.
    COLORREF Composed(int x, int y) {
        // Fill takes a pixel value of the surface, with blue in the low byte. The same blue as a
        // COLORREF is RGB(0, 0, 255), which is 0xFF0000.
        backBuffer.Fill(0x0000FF);
        // The source colour key makes the blit skip the layer's key-coloured pixels, so the blue
        // below survives there.
        dialog->m_hands.DrawFast(backBuffer.GetSurface(), DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
        HDC dc = backBuffer.GetDC();
        COLORREF c = GetPixel(dc, x, y);
        backBuffer.ReleaseDC(dc);
        return c;
    }

    IDirectDraw2* dd = nullptr;
    std::unique_ptr<ClockDialog> dialog;
    CDXImage backBuffer;
};

TEST_F(HandsLayer, HandsAreDrawnAndTheRestStaysTransparent) {
    dialog->DrawHands(3, 0, 0);
    const COLORREF blue = RGB(0, 0, 255), black = RGB(0, 0, 0);
    EXPECT_EQ(Composed(0, 0), blue);
    EXPECT_EQ(Composed(149, 149), blue);
    EXPECT_EQ(Composed(120, 120), blue);
    EXPECT_EQ(Composed(107, 75), black);          // hour tip, outlined
    EXPECT_EQ(Composed(95, 75), RGB(255, 192, 192));  // hour hand
    // x is 73 and not 75 because the second hand runs up column 75 at this time and would hide the
    // minute hand's fill.
    EXPECT_EQ(Composed(73, 60), RGB(192, 192, 255));  // minute hand
    EXPECT_EQ(Composed(75, 11), black);           // second hand
    EXPECT_EQ(Composed(75, 10), blue);            // its end point is left out
    EXPECT_EQ(Composed(75, 75), RGB(192, 255, 192));  // centre dot
}

TEST_F(HandsLayer, RedrawingLeavesNoTraceOfTheEarlierTime) {
    dialog->DrawHands(3, 0, 0);
    dialog->DrawHands(9, 30, 45);
    // This pixel was inside the hour hand at 3:00. It turns blue only if the layer is cleared to
    // its key colour before the second drawing.
    EXPECT_EQ(Composed(95, 75), RGB(0, 0, 255));
    EXPECT_EQ(Composed(20, 75), RGB(0, 0, 0));  // second hand at 45 runs left
}

// A layer whose device context cannot be had is left as it is, and the brushes
// made for it are deleted all the same.
TEST(ClockHandsLayer, DrawingWithoutTheLayersDeviceContextDoesNothingAndKeepsNoObject) {
    platform::testing::StartGuiForTests();
    ClockDialog clock;
    // Counted after the dialog is built, so that its own region and other objects do not show up
    // as a difference.
    const auto before = platform::testing::LiveGdiObjects();
    clock.DrawHands(10, 10, 30);  // no surface at all
    const auto after = platform::testing::LiveGdiObjects();
    EXPECT_FALSE(clock.m_hands.IsValid());
    EXPECT_EQ(after.brushes, before.brushes);
    EXPECT_EQ(after.deviceContexts, before.deviceContexts);
    DeleteObject(clock.m_hRgn);  // no window ever took it
}

}  // namespace
