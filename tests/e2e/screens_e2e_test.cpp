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
// server here offers no second monitor to its clients. A place is judged on
// the monitor that holds it.
TEST(SeveralMonitors, APlaceOnAnyMonitorIsKeptAndOneOutsideIsReplacedOnTheMonitorThatHoldsIt) {
    const struct {
        const char* layout;
        const char* saved;
        std::pair<std::string, std::string> place;
    } cases[] = {
        {"right", "X=1500\nY=100", {"1500", "100"}},    {"right", "X=2550\nY=1014", {"2550", "1014"}},
        {"right", "X=2551\nY=100", {"1126", "100"}},    {"right", "X=1500\nY=5000", {"1500", "4"}},
        {"left", "X=-1800\nY=1060", {"-1800", "1060"}}, {"left", "X=-1800\nY=2000", {"-1800", "4"}},
    };
    for (const auto& c : cases) {
        e2e::Display display;
        e2e::User user;
        const std::string screens = user.root() + "/screens.json";
        const std::string second = std::string(c.layout) == "right"
                                       ? R"({"name": "right", "x": 1280, "y": 0, "width": 1280, "height": 1024})"
                                       : R"({"name": "left", "x": -1920, "y": 0, "width": 1920, "height": 1080})";
        std::ofstream(screens) << R"({"screens": [{"name": "primary", "x": 0, "y": 0, "width": 1280, "height": 1024}, )"
                               << second << "]}";
        user.writeSettings(std::string("[Settings]\n") + c.saved + "\n");
        e2e::Clock clock(display, user, {{"QT_QPA_PLATFORM", "offscreen:configfile=" + screens}});
        e2e::run("sleep 1.5");
        EXPECT_EQ(e2e::placeAtTheEnd(clock, user), c.place) << c.layout << ": " << c.saved;
    }
}

// The place rule on a real screen: a place mostly off the screen is kept, one
// more than 10 pixels out is replaced. (openbox itself pulls a window back
// until 15 of its pixels show, so the edge of 10 is tested without it.)
TEST(SmallerScreen, APlaceMostlyOffTheScreenIsKept) {
    e2e::Display display("800x600x24");
    e2e::User user;
    user.writeSettings("[Settings]\nX=785\nY=585\n");
    e2e::Clock clock(display, user);
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    EXPECT_TRUE(e2e::eventually([&] {
        const e2e::Geometry g = clock.geometry();
        return g.x == 785 && g.y == 585;
    })) << "placed at "
        << clock.geometry().x << "," << clock.geometry().y;
    EXPECT_EQ(e2e::placeAtTheEnd(clock, user), (std::pair<std::string, std::string>{"785", "585"}));
}

TEST(SmallerScreen, APlaceOnePixelFurtherOutIsReplacedByTheTopRightCorner) {
    e2e::Display display("800x600x24");
    e2e::User user;
    user.writeSettings("[Settings]\nX=791\nY=591\n");
    e2e::Clock clock(display, user);
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    EXPECT_TRUE(e2e::eventually([&] {
        const e2e::Geometry g = clock.geometry();
        return g.x == 646 && g.y == 4;
    })) << "placed at "
        << clock.geometry().x << "," << clock.geometry().y;
    EXPECT_EQ(e2e::placeAtTheEnd(clock, user), (std::pair<std::string, std::string>{"646", "4"}));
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
