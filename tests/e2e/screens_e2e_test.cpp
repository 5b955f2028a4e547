// Where the clock starts on desktops of other shapes: several monitors, and a
// screen smaller than the one the place was saved on.
#include <gtest/gtest.h>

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

}  // namespace
