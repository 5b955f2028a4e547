// The clock on scaled screens: its 150 x 150 are the desktop's logical pixels,
// so on a screen at twice the density every frame fills a 300 x 300 window.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <ostream>

#include "clock_fixture.h"

using namespace std::chrono_literals;

namespace {

struct Scale {
    const char* name;
    const char* qtScaleFactor;  // empty: left to the desktop's Xft.dpi
    const char* xftDpi;         // empty: none set
    double ratio;
    friend std::ostream& operator<<(std::ostream& out, const Scale& s) { return out << s.name; }
};

// Black, or nearly where a smooth filter has spread the one-pixel hand.
bool dark(e2e::Rgb c) { return c.r + c.g + c.b < 200; }

class ScaledScreen : public e2e::ClockTest, public ::testing::WithParamInterface<Scale> {
protected:
    // The clock's picture once its second hand points at 30 (down), at 10:10:30.
    e2e::Picture pictureAtHalfMinute(std::map<std::string, std::string> env, double ratio) {
        e2e::Clock clock(display, user, env, {e2e::kFakeTime});
        EXPECT_NE(clock.waitForWindow(), 0u) << clock.output();
        const int side = static_cast<int>(std::lround(150 * ratio));
        EXPECT_TRUE(e2e::eventually([&] { return clock.geometry().width == side; }))
            << "the window is " << clock.geometry().width << " wide";
        const e2e::Geometry g = clock.geometry();
        std::optional<e2e::Picture> shot;
        // Centres of logical pixels on the second hand.
        auto at = [ratio](int logical) { return static_cast<int>((logical + 0.5) * ratio); };
        EXPECT_TRUE(e2e::eventually(
            [&] {
                shot = display.capture(g.x, g.y, side, side);
                return dark(shot->at(at(75), at(125))) && dark(shot->at(at(75), at(138)));
            },
            8s))
            << "the second hand never pointed at 30";
        lastClockPlace = g;
        lastWindow = clock.window();
        closeWithEsc(clock);
        return *shot;
    }

    e2e::Geometry lastClockPlace;
    unsigned long lastWindow = 0;
};

TEST_P(ScaledScreen, EveryFrameFillsTheWholeWindowScaledByTheDevicePixelRatio) {
    const Scale scale = GetParam();
    const e2e::Picture reference = pictureAtHalfMinute(e2e::fakeTime("@2026-12-17 10:10:28"), 1);
    if (*scale.xftDpi) {
        std::ofstream(user.root() + "/Xresources") << "Xft.dpi: " << scale.xftDpi << "\n";
        display.x("xrdb -merge " + user.root() + "/Xresources");
    }
    auto env = e2e::fakeTime("@2026-12-17 10:10:28");
    if (*scale.qtScaleFactor) env["QT_SCALE_FACTOR"] = scale.qtScaleFactor;
    const e2e::Picture scaled = pictureAtHalfMinute(env, scale.ratio);
    scaled.save(user.root() + "/../velomire-scaled-" + scale.name + ".png");

    // Inside the dial, away from the character (its two frames alternate) and
    // the second hand's tip, each logical pixel shows as ratio x ratio device
    // pixels of the same colour as at 1:1.
    const bool whole = scale.ratio == std::floor(scale.ratio);
    int checked = 0, matched = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 150; ++x) {
            if (std::hypot(x + 0.5 - 75, y + 0.5 - 75) > 70) continue;
            if (x >= 35 && x < 114 && y >= 23 && y < 127) continue;
            const auto dx = static_cast<int>(x * scale.ratio), dy = static_cast<int>(y * scale.ratio);
            const e2e::Rgb expected = reference.at(x, y);
            ++checked;
            if (whole) {
                bool same = true;
                for (int by = 0; by < scale.ratio; ++by)
                    for (int bx = 0; bx < scale.ratio; ++bx) same = same && scaled.at(dx + bx, dy + by) == expected;
                matched += same;
            } else {
                // A smooth filter: the colour at the pixel's centre is near.
                const e2e::Rgb c =
                    scaled.at(static_cast<int>((x + 0.5) * scale.ratio), static_cast<int>((y + 0.5) * scale.ratio));
                matched += std::abs(c.r - expected.r) + std::abs(c.g - expected.g) + std::abs(c.b - expected.b) < 120;
            }
        }
    EXPECT_GT(checked, 6000);
    EXPECT_GE(matched, checked * 97 / 100) << "the frame does not fill the window";

    // The shape is scaled too: the corners show the desktop, the middle the clock.
    const e2e::Geometry g = lastClockPlace;
    const int side = g.width;
    const e2e::Picture desktop = display.capture(g.x, g.y, side, side);
    EXPECT_EQ(scaled.at(2, 2), desktop.at(2, 2));
    EXPECT_EQ(scaled.at(side - 3, side - 3), desktop.at(side - 3, side - 3));
}

INSTANTIATE_TEST_SUITE_P(Clock, ScaledScreen,
                         ::testing::Values(Scale{"QtScaleFactorTwo", "2", "", 2}, Scale{"XftDpi192", "", "192", 2},
                                           Scale{"XftDpi144", "", "144", 1.5}),
                         [](const ::testing::TestParamInfo<Scale>& info) { return std::string(info.param.name); });

// The share of the dial's logical pixels shown as uniform 2 x 2 blocks.
double doubledShare(const e2e::Picture& picture) {
    int checked = 0, uniform = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 150; ++x) {
            if (std::hypot(x + 0.5 - 75, y + 0.5 - 75) > 72) continue;
            const e2e::Rgb c = picture.at(2 * x, 2 * y);
            ++checked;
            uniform += picture.at(2 * x + 1, 2 * y) == c && picture.at(2 * x, 2 * y + 1) == c &&
                       picture.at(2 * x + 1, 2 * y + 1) == c;
        }
    return static_cast<double>(uniform) / checked;
}

using ScaleTwo = e2e::ClockTest;

TEST_F(ScaleTwo, TheSecondHandMovesAndAnExposeShowsNoStaleCopy) {
    e2e::Clock clock(display, user, {{"QT_SCALE_FACTOR", "2"}});
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    ASSERT_TRUE(e2e::eventually([&] { return clock.geometry().width == 300; }));
    const e2e::Geometry g = clock.geometry();
    e2e::run("sleep 0.5");
    const e2e::Picture first = display.capture(g.x, g.y, 300, 300);
    e2e::run("sleep 1.2");
    const e2e::Picture later = display.capture(g.x, g.y, 300, 300);
    // Outside the character's box (its frames alternate) only the second hand moves.
    int changed = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            if (!(x >= 74 && x < 226 && y >= 50 && y < 250)) changed += first.at(x, y) != later.at(x, y);
    EXPECT_GT(changed, 20) << "the second hand did not move";
    EXPECT_GT(doubledShare(first), 0.99);
    EXPECT_GT(doubledShare(later), 0.99);

    // An expose repaints the current frame, doubled, over the whole window.
    const std::string id = std::to_string(clock.window());
    display.x("xdotool windowunmap --sync " + id + " windowmap --sync " + id);
    for (int shot = 0; shot < 5; ++shot) {
        const e2e::Picture exposed = display.capture(g.x, g.y, 300, 300);
        EXPECT_GT(doubledShare(exposed), 0.99) << "shot " << shot << " after the expose";
        e2e::run("sleep 0.03");
    }
    closeWithEsc(clock);
}

}  // namespace
