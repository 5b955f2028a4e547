// Where the clock starts on desktops of other shapes: several monitors, a
// screen smaller than the one the place was saved on, a screen of 256 colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "clock_fixture.h"

using namespace std::chrono_literals;

namespace {

// Two monitors side by side, as Qt's offscreen platform gives them: the X
// server here offers no second monitor to its clients.
TEST(SeveralMonitors, APlaceOnTheSecondMonitorIsKept) {
    e2e::Display display;
    e2e::User user;
    const std::string screens = user.root() + "/screens.json";
    std::ofstream(screens) << R"({"screens": [
        {"name": "left", "x": 0, "y": 0, "width": 1280, "height": 1024},
        {"name": "right", "x": 1280, "y": 0, "width": 1280, "height": 1024}]})";
    user.writeSettings("[Settings]\nX=1500\nY=100\n");
    e2e::Clock clock(display, user, {{"QT_QPA_PLATFORM", "offscreen:configfile=" + screens}});
    e2e::run("sleep 1.5");
    EXPECT_EQ(e2e::placeAtTheEnd(clock, user), (std::pair<std::string, std::string>{"1500", "100"}));
}

TEST(SmallerScreen, APlaceMostlyOffTheScreenComesBackWhole) {
    e2e::Display display("800x600x24");
    e2e::User user;
    user.writeSettings("[Settings]\nX=785\nY=585\n");
    e2e::Clock clock(display, user);
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    EXPECT_TRUE(e2e::eventually([&] {
        const e2e::Geometry g = clock.geometry();
        return g.x == 650 && g.y == 450;
    })) << "placed at "
        << clock.geometry().x << "," << clock.geometry().y;
    EXPECT_EQ(e2e::placeAtTheEnd(clock, user), (std::pair<std::string, std::string>{"650", "450"}));
}

TEST(SmallerScreen, APlaceAQuarterOnTheScreenIsKept) {
    e2e::Display display("800x600x24");
    e2e::User user;
    user.writeSettings("[Settings]\nX=725\nY=525\n");
    e2e::Clock clock(display, user);
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    EXPECT_TRUE(e2e::eventually([&] {
        const e2e::Geometry g = clock.geometry();
        return g.x == 725 && g.y == 525;
    })) << "placed at "
        << clock.geometry().x << "," << clock.geometry().y;
}

// ---- Screens of few colours ----

// Qt cannot paint on an 8-bit screen: the clock says so in one line and ends,
// rather than showing nothing while its output fills with the painter's warnings.
TEST(EightBitScreen, TheClockSaysInOneLineThatItNeedsMoreColoursAndEnds) {
    e2e::Display display("800x600x8");
    e2e::User user;
    e2e::Clock clock(display, user);
    const auto code = clock.waitForExit(5s);
    const std::string output = clock.output();
    EXPECT_LE(std::count(output.begin(), output.end(), '\n'), 1)
        << output.size() << " bytes in 5 s, beginning: " << output.substr(0, 400);
    ASSERT_TRUE(code.has_value()) << "still running after 5 s";
    EXPECT_EQ(*code, 1);
    EXPECT_EQ(output, "velomire: needs a screen of 15-bit colour or more (this one has 8-bit)\n");
    EXPECT_FALSE(std::filesystem::exists(user.settingsPath()));
}

}  // namespace
