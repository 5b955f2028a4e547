// The clock in Wayland sessions: which backend it takes, and how it runs on a
// Wayland compositor natively (weston, headless).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>
#include <tuple>

#include "sway_fixture.h"
#include "weston.h"

using e2e::backgroundOutsideTheCircle;
using e2e::shownAt;

namespace {

const std::string kSource = VELOMIRE_SOURCE_DIR;
const std::string kNeedsMessage =
    "velomire: needs an X11 display, or a Wayland display and Qt's Wayland platform plugin\n";

// ---- The backend ----

// Qt's X11 backend is chosen by the clock itself, so the toolkit's own choice
// on a Wayland session never applies.
TEST(WaylandSession, WithAnXServerReachableTheClockRunsOnX11) {
    e2e::Display display;
    e2e::User user;
    e2e::Clock clock(display, user,
                     {{"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}});
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    EXPECT_TRUE(e2e::eventually([&] { return clock.geometry().width == 150; }));
    EXPECT_EQ(e2e::placeAtTheEnd(clock, user), (Place{"1126", "4"}));
}

// Without an X server, and where Qt's Wayland plugin or the compositor is
// missing, the clock says what it needs in one line and ends, where Qt would
// abort with a core dump.
void expectTheClockSaysWhatItNeeds(e2e::Clock& clock, const e2e::User& user) {
    const auto code = clock.waitForExit(10s);
    ASSERT_TRUE(code.has_value()) << clock.output();
    EXPECT_EQ(*code, 1) << clock.output();
    EXPECT_EQ(clock.output(), kNeedsMessage);
    EXPECT_FALSE(std::filesystem::exists(user.settingsPath()));
}

// The plugin is hidden from the clock alone, in a mount namespace of its own.
TEST(WaylandSession, WithoutAnXServerOrTheWaylandPluginTheClockSaysSoAndEnds) {
    e2e::Compositor compositor;
    const e2e::Display noX(e2e::ExistingServer{""});
    e2e::User user;
    const std::string hidePlugins = "mount -t tmpfs none '" VELOMIRE_QT_PLATFORM_PLUGINS "' && exec \"$0\"";
    e2e::Clock clock(
        noX, user, compositor.clientEnvironment(), {},
        e2e::Launch{.under = {"unshare", "--user", "--map-root-user", "--mount", "sh", "-c", hidePlugins}});
    expectTheClockSaysWhatItNeeds(clock, user);
}

TEST(WaylandSession, WithoutAnXServerOrAnAnsweringCompositorTheClockSaysSoAndEnds) {
    const e2e::Display noX(e2e::ExistingServer{""});
    e2e::User user;
    e2e::Clock clock(noX, user, {{"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", user.root() + "/no-compositor"}});
    expectTheClockSaysWhatItNeeds(clock, user);
}

// The clock shows whole on the output, with the output's colour all round it
// inside its square; the last screenshot is kept at `path`.
template <class Capture>
void expectRoundOnTheOutput(Capture capture, const std::string& path) {
    std::optional<e2e::Picture> shot;
    std::optional<e2e::Geometry> at;
    int checked = 0, matched = -1;
    e2e::eventually(
        [&] {
            shot = capture();
            at = shownAt(*shot, isBackgroundOrShadow);
            if (!at || at->width != 150 || at->height != 150) return false;
            std::tie(checked, matched) = backgroundOutsideTheCircle(*shot, *at, isBackgroundOrShadow);
            return matched == checked;
        },
        15s);
    shot->save(path);
    ASSERT_TRUE(at && at->width == 150 && at->height == 150) << "not shown whole";
    EXPECT_GT(checked, 3000);
    EXPECT_EQ(matched, checked) << "the output's colour outside the circle";
    // The frames reach the screen too, not just the first picture.
    const auto changedInside = [&](const e2e::Picture& later) {
        for (int y = 10; y < 140; ++y)
            for (int x = 10; x < 140; ++x)
                if (!(later.at(at->x + x, at->y + y) == shot->at(at->x + x, at->y + y))) return true;
        return false;
    };
    EXPECT_TRUE(e2e::eventually([&] { return changedInside(capture()); }, 3s)) << "the picture stood still";
}

// The clock's window is an X11 window on Xwayland's display. (weston's X11
// window manager places X11 windows itself and never tells them where.)
TEST(WaylandSession, WithXwaylandBesideTheCompositorTheClockRunsOnX11) {
    e2e::Compositor compositor(e2e::Compositor::X::Xwayland);
    const e2e::Display xwayland(e2e::ExistingServer{compositor.xDisplay()});
    e2e::User user;
    e2e::Clock clock(xwayland, user, compositor.clientEnvironment());
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output() << compositor.log();
    EXPECT_TRUE(e2e::eventually([&] { return clock.geometry().width == 150; }));
}

// A compositor under Xwayland may ignore the X server's Shape: the window's
// outside must be transparent by its alpha, not a black or white square.
TEST(WaylandSession, UnderXwaylandTheOutputShowsAroundTheRoundClockAndItRuns) {
    e2e::Compositor compositor(e2e::Compositor::X::Xwayland);
    const e2e::Display xwayland(e2e::ExistingServer{compositor.xDisplay()});
    e2e::User user;
    e2e::Clock clock(xwayland, user, compositor.clientEnvironment());
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output() << compositor.log();
    // weston places X11 windows itself and never tells them where: the clock
    // is the round thing on the output, whatever shadow the compositor adds.
    expectRoundOnTheOutput([&] { return compositor.capture(); }, user.root() + "/../velomire-xwayland.png");
}

// sway ignores the X server's Shape for Xwayland's windows.
TEST(WaylandSession, UnderSwaysXwaylandTheOutputShowsAroundTheRoundClockAndItRuns) {
    e2e::Sway sway;
    const e2e::Display xwayland(e2e::ExistingServer{sway.xDisplay()});
    e2e::User user;
    e2e::Clock clock(xwayland, user);
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output() << sway.log();
    expectRoundOnTheOutput([&] { return sway.capture(); }, user.root() + "/../velomire-sway-xwayland.png");
}

// ---- Natively on a Wayland compositor ----

class NativeWayland : public ::testing::Test {
protected:
    e2e::Compositor compositor;
    const e2e::Display noX{e2e::ExistingServer{""}};
    e2e::User user;
};

// A compositor blends a window's pixels with what lies behind by their alpha:
// the face must show in its own colours, and the output's colour only outside
// the circle.
TEST_F(NativeWayland, ThePictureIsOpaqueInsideTheRoundShape) {
    e2e::Clock clock(noX, user, compositor.clientEnvironment());
    std::optional<e2e::Picture> shot;
    std::optional<e2e::Geometry> at;
    ASSERT_TRUE(e2e::eventually(
        [&] {
            shot = compositor.capture();
            at = shownAt(*shot, isBackground);
            return at && at->width == 150 && at->height == 150;
        },
        15s))
        << "never shown whole: " << clock.output() << compositor.log();
    shot->save(user.root() + "/../velomire-wayland.png");

    const e2e::Bitmap face = e2e::readBmp(kSource + "/res/bitmap130.bmp");
    auto isHand = [](e2e::Rgb c) {
        return c == e2e::Rgb{255, 192, 192} || c == e2e::Rgb{192, 192, 255} || c == e2e::Rgb{192, 255, 192} ||
               c == e2e::Rgb{0, 0, 0};
    };
    int faceChecked = 0, faceMatched = 0, outsideChecked = 0, outsideMatched = 0;
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 150; ++x) {
            const e2e::Rgb shown = shot->at(at->x + x, at->y + y);
            const double fromCentre = std::hypot(x + 0.5 - 75, y + 0.5 - 75);
            const bool inPerson = x >= 37 && x < 112 && y >= 25 && y < 125;
            if (fromCentre > 76) {
                ++outsideChecked;
                outsideMatched += shown == e2e::Compositor::kBackground;
            } else if (fromCentre < 74 && !inPerson && !isHand(shown) && face.at(x, y) != face.at(0, 0)) {
                ++faceChecked;
                faceMatched += shown == face.at(x, y);
            }
        }
    }
    EXPECT_GT(faceChecked, 3000);
    EXPECT_GE(faceMatched, faceChecked * 98 / 100) << "the face in its own colours";
    EXPECT_GT(outsideChecked, 3000);
    EXPECT_EQ(outsideMatched, outsideChecked) << "the output's colour outside the circle";
}

// The compositor tells no client where its window is: the place saved at the
// end is the one the clock was given, never 0,0.
TEST_F(NativeWayland, ThePlaceTheCompositorDoesNotReportIsKeptAsSaved) {
    user.writeSettings("[Settings]\nX=300\nY=200\nSound=0\n");
    e2e::Clock clock(noX, user, compositor.clientEnvironment());
    ASSERT_TRUE(e2e::eventually([&] { return shownAt(compositor.capture(), isBackground).has_value(); }, 15s))
        << "never shown: " << clock.output() << compositor.log();
    EXPECT_EQ(e2e::placeAtTheEnd(clock, user), (Place{"300", "200"}));
    EXPECT_EQ(user.settings().at("Sound"), "0");
}

}  // namespace
