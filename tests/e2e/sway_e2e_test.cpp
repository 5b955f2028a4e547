// The clock natively on sway, through the layer shell: an overlay at its
// saved place, in sight above other windows, dragged, ended with the
// compositor, at twice the density, on a second output, and its About box.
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

using e2e::kInsideTheCircle;
using e2e::sameInsideTheCircle;
using e2e::shownAt;

namespace {

// Nor has it an entry in a task bar: beside a normal window, the window alone
// is listed.
TEST_F(OnSway, TheClockIsAnOverlayAtItsSavedPlaceRoundAndNoWindowOfTheCompositorNorOfATaskBar) {
    startClockAt(300, 200);
    std::optional<e2e::Picture> shot;
    const std::optional<e2e::Geometry> at = roundAt(shot);
    shot->save(user.root() + "/../velomire-sway-layer-shell.png");
    ASSERT_TRUE(at.has_value()) << clock->output() << sway.log();
    EXPECT_EQ(at->x, 300);
    EXPECT_EQ(at->y, 200);
    EXPECT_EQ(sway.message("-t get_tree").find("\"shell\""), std::string::npos) << "a window in sway's tree";

    const std::optional<pid_t> window = openNormalWindow();
    ASSERT_TRUE(window.has_value()) << "no window";
    std::string listed;
    EXPECT_TRUE(e2e::eventually([&] { return (listed = sway.toplevels()).find(kWindowAppId) != std::string::npos; }))
        << "the window not listed: " << listed;
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 1) << "listed: " << listed;
    e2e::stop(*window);
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"300", "200"}));
}

TEST_F(OnSway, TheClockStaysInSightAboveAFullScreenWindowAndOnAnotherWorkspace) {
    startClockAt(300, 200);
    std::optional<e2e::Picture> alone;
    const std::optional<e2e::Geometry> at = roundAt(alone);
    ASSERT_TRUE(at.has_value()) << clock->output() << sway.log();

    const std::optional<pid_t> window = openNormalWindow();
    ASSERT_TRUE(window.has_value()) << "no window";
    ASSERT_NE(sway.message(std::string("'[app_id=") + kWindowAppId + "]' fullscreen enable").find("\"success\": true"),
              std::string::npos);
    std::optional<e2e::Picture> covered;
    EXPECT_TRUE(e2e::eventually(
        [&] {
            covered = sway.capture();
            return !isBackground(covered->at(10, 10)) &&
                   sameInsideTheCircle(*alone, *covered, *at) > kInsideTheCircle * 9 / 10;
        },
        10s))
        << "the clock under the full-screen window";
    covered->save(user.root() + "/../velomire-sway-above-full-screen.png");

    sway.message("workspace 2");
    EXPECT_TRUE(e2e::eventually(
        [&] {
            const e2e::Picture elsewhere = sway.capture();
            return isBackground(elsewhere.at(10, 10)) &&
                   sameInsideTheCircle(*alone, elsewhere, *at) > kInsideTheCircle * 9 / 10;
        },
        10s))
        << "the clock not on the other workspace";
    e2e::stop(*window);
}

TEST_F(OnSway, ADragWithThePointerMovesTheClockAndTheNewPlaceIsSaved) {
    ASSERT_TRUE(startRoundClock());
    std::optional<e2e::Picture> shot;

    VirtualInput input(sway);
    input.drag(375, 275, 200, 100);

    const std::optional<e2e::Geometry> at = roundAt(shot);
    shot->save(user.root() + "/../velomire-sway-dragged.png");
    ASSERT_TRUE(at.has_value()) << clock->output();
    EXPECT_EQ(at->x, 500);
    EXPECT_EQ(at->y, 300);
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"500", "300"}));
}

// The compositor going away is the display going away: whether the session
// ends (a log-out), sway is told to end, or it dies, and whatever the clock is
// doing then, the place it was moved to is saved.
struct CompositorEnd {
    const char* name;
    int signal;  // 0: a log-out
    enum { Idle, MenuOpen, MidDrag } clock;
};

void PrintTo(const CompositorEnd& end, std::ostream* out) { *out << end.name; }

class SwayEnds : public OnSway, public ::testing::WithParamInterface<CompositorEnd> {};

TEST_P(SwayEnds, TheClockEndsAndKeepsItsNewPlace) {
    ASSERT_TRUE(startRoundClock());
    VirtualInput input(sway);
    std::optional<e2e::Picture> shot;
    if (GetParam().clock == CompositorEnd::MidDrag) {
        input("move 375 275");
        input("press left", 100ms);
        for (int step = 1; step <= 10; ++step) input("move " + std::to_string(375 + 10 * step) + " 275", 30ms);
    } else {
        input.drag(375, 275, 200, 100);
    }
    const std::optional<e2e::Geometry> at = roundAt(shot);
    ASSERT_TRUE(at.has_value()) << clock->output();
    ASSERT_NE(at->x, 300) << "the drag did not move the clock";
    if (GetParam().clock == CompositorEnd::MenuOpen) {
        input("move " + std::to_string(at->x + 75) + " " + std::to_string(at->y + 75));
        input("click right");
        ASSERT_TRUE(e2e::eventually([&] { return !isBackground(sway.capture().at(at->x + 200, at->y + 100)); }, 10s))
            << "no menu";
    }

    sway.end(GetParam().signal);
    const auto code = clock->waitForExit(10s);
    ASSERT_TRUE(code.has_value()) << "the clock did not end";
    EXPECT_EQ(*code, 1) << "ended in order, not by a crash: " << clock->output();
    auto saved = user.settings();
    EXPECT_EQ((Place{saved["X"], saved["Y"]}), (Place{std::to_string(at->x), std::to_string(at->y)}))
        << clock->output();
}

INSTANTIATE_TEST_SUITE_P(Clock, SwayEnds,
                         ::testing::Values(CompositorEnd{"ALogOutWithTheClockIdle", 0, CompositorEnd::Idle},
                                           CompositorEnd{"ALogOutMidDrag", 0, CompositorEnd::MidDrag},
                                           CompositorEnd{"TermWithTheMenuOpen", SIGTERM, CompositorEnd::MenuOpen},
                                           CompositorEnd{"KilledMidDrag", SIGKILL, CompositorEnd::MidDrag}),
                         [](const ::testing::TestParamInfo<CompositorEnd>& info) {
                             return std::string(info.param.name);
                         });

// On an output at twice the density the overlay's 150 x 150 are logical
// pixels: it fills 300 x 300 of the output at twice its saved place, each of
// its pixels a sharp square of four, as on X11's scaled screens, never the
// compositor's blur of a picture at the output's own density.
TEST_F(OnSway, OnAnOutputAtTwiceTheDensityTheClockIsTwiceAsLargeAndSharp) {
    sway.message("output '*' scale 2");
    startClockAt(100, 50);
    std::optional<e2e::Picture> shot;
    std::optional<e2e::Geometry> at;
    e2e::eventually(
        [&] {
            shot = sway.capture();
            at = shownAt(*shot, isBackground);
            return at && at->width == 300 && at->height == 300;
        },
        15s);
    shot->save(user.root() + "/../velomire-sway-scaled.png");
    ASSERT_TRUE(at.has_value()) << clock->output() << sway.log();
    EXPECT_EQ(at->width, 300);
    EXPECT_EQ(at->x, 200);
    EXPECT_EQ(at->y, 100);

    // Squares of four at the face's edges (where a square differs from the
    // next), inside the circle.
    int edges = 0, sharp = 0;
    for (int y = 0; y < 148; ++y)
        for (int x = 0; x < 148; ++x) {
            if (std::hypot(x + 0.5 - 75, y + 0.5 - 75) > 70) continue;
            const auto pixel = [&](int px, int py) { return shot->at(at->x + px, at->y + py); };
            if (pixel(2 * x, 2 * y) == pixel(2 * x + 2, 2 * y)) continue;
            ++edges;
            sharp += pixel(2 * x, 2 * y) == pixel(2 * x + 1, 2 * y) && pixel(2 * x, 2 * y) == pixel(2 * x, 2 * y + 1) &&
                     pixel(2 * x, 2 * y) == pixel(2 * x + 1, 2 * y + 1);
        }
    EXPECT_GT(edges, 1000);
    EXPECT_GE(sharp, edges * 95 / 100) << "blurred";
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"100", "50"}));
}

// A saved place on the second output puts the overlay there, and a drag
// takes it to the other output.
TEST_F(OnTwoSwayOutputs, ASavedPlaceOnTheSecondOutputPutsTheClockThereAndADragTakesItBack) {
    startClockAt(1300, 200);
    std::optional<e2e::Picture> shot;
    const std::optional<e2e::Geometry> at = roundAt(shot);
    shot->save(user.root() + "/../velomire-sway-second-output.png");
    ASSERT_TRUE(at.has_value()) << clock->output() << sway.log();
    EXPECT_EQ(shot->width(), 2048);
    EXPECT_EQ(at->x, 1300);
    EXPECT_EQ(at->y, 200);

    // Dragged onto the first output, it is the first output's overlay there.
    VirtualInput input(sway);
    input("area 2048 768");
    input.drag(1375, 275, -600, 0);
    input("move 2000 700");  // no tool tip, nor the pointer on the first output
    // sway 1.7 leaves a trail of an overlay moved on any output but the
    // first: the first alone is looked at.
    const std::optional<e2e::Geometry> dragged = roundAt(shot, e2e::Sway::kWidth);
    sway.capture().save(user.root() + "/../velomire-sway-across-outputs.png");
    ASSERT_TRUE(dragged.has_value()) << clock->output();
    EXPECT_EQ(dragged->x, 700);
    EXPECT_EQ(dragged->y, 200);
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"700", "200"}));
}

// The About box, a window the clock owns, is an overlay of its own with its
// shape (the desktop at its corner); the clock ends with it open as it would
// without it.
TEST_F(OnSway, TheAboutBoxShowsShapedAndTheClockEndsWithItOpen) {
    ASSERT_TRUE(startRoundClock());

    VirtualInput input(sway);
    ASSERT_TRUE(openAboutBox(input)) << "no About box: " << clock->output();
    const e2e::Picture about = sway.capture();
    about.save(user.root() + "/../velomire-sway-about.png");
    EXPECT_TRUE(isBackground(about.at(413, 469))) << "the box's lower left corner, outside its circle";
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"300", "200"}));
}

TEST_F(OnSway, AClickOnTheAboutBoxClosesIt) {
    ASSERT_TRUE(startRoundClock());

    VirtualInput input(sway);
    ASSERT_TRUE(openAboutBox(input)) << "no About box: " << clock->output();
    input("move 700 440");
    input("click left");
    input("move 900 700");  // the pointer shows in the screenshots
    EXPECT_TRUE(e2e::eventually([&] { return !aboutPanelShown(); }, 5s)) << "a click on the panel left the box";
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"300", "200"}));
}

}  // namespace
