// What the tests of the clock on sway share: the output's colour, the tests'
// own pointer and keyboard on sway's seat, and sway with its Xwayland and the
// clock, on one output or two.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "clock_fixture.h"
#include "overlay_checks.h"
#include "sway.h"
#include "weston.h"

using namespace std::chrono_literals;

using Place = std::pair<std::string, std::string>;

inline bool isBackground(e2e::Rgb c) { return c == e2e::Compositor::kBackground; }

// The output's colour as it is or under a compositor's shadow: darker, never
// black, white or the clock's own.
inline bool isBackgroundOrShadow(e2e::Rgb c) {
    const e2e::Rgb b = e2e::Compositor::kBackground;
    return c == b || (c.b <= b.b && c.b > 2 * c.r - 8 && c.b > c.g && c.r + c.g + c.b > 24);
}

// A pointer and a keyboard of the tests' own on sway's seat, driven a line at
// a time (see the virtual input's commands), each followed by a pause.
class VirtualInput : public e2e::InputClient {
public:
    explicit VirtualInput(const e2e::Sway& sway) : InputClient(sway.asClient(VELOMIRE_TEST_VIRTUAL_INPUT)) {}

    // A press of the left button at x, y, a move by dx, dy in twenty steps,
    // and the release.
    void drag(int x, int y, int dx, int dy) {
        (*this)("move " + std::to_string(x) + " " + std::to_string(y));
        (*this)("press left", 100ms);
        for (int step = 1; step <= 20; ++step)
            (*this)("move " + std::to_string(x + dx * step / 20) + " " + std::to_string(y + dy * step / 20), 30ms);
        (*this)("release left");
    }
};

// An X server answers too (sway's Xwayland), yet the layer shell comes first.
template <int Outputs>
class OnSwayWithOutputs : public ::testing::Test {
protected:
    e2e::Sway sway{Outputs};
    const e2e::Display xwayland{e2e::ExistingServer{sway.xDisplay()}};
    e2e::User user;
    std::optional<e2e::Clock> clock;

    // Where the clock shows whole and round, and nothing else, on the output
    // (on the first `width` columns, where given), once it does.
    std::optional<e2e::Geometry> roundAt(std::optional<e2e::Picture>& shot, int width = 0) {
        std::optional<e2e::Geometry> at;
        const bool round = e2e::eventually(
            [&] {
                shot = sway.capture();
                if (width > 0) shot = e2e::crop(*shot, {0, 0, width, shot->height()});
                at = e2e::shownAt(*shot, isBackground);
                return at && at->width == 150 && at->height == 150 &&
                       e2e::backgroundOutsideTheCircle(*shot, *at, isBackgroundOrShadow).first ==
                           e2e::backgroundOutsideTheCircle(*shot, *at, isBackgroundOrShadow).second;
            },
            15s);
        return round ? at : std::nullopt;
    }

    // The clock at its saved place, without its chime unless told.
    void startClockAt(int x, int y, int sound = 0) {
        user.writeSettings(e2e::settingsAt(x, y, sound));
        clock.emplace(xwayland, user, sway.clientEnvironment());
    }

    // The clock at 300,200; whether it shows round there.
    bool startRoundClock() {
        startClockAt(300, 200);
        std::optional<e2e::Picture> shot;
        const bool round = roundAt(shot).has_value();
        EXPECT_TRUE(round) << clock->output() << sway.log();
        return round;
    }

    // A normal window of another program, once sway has it; it ends with
    // sway, where a failed assertion leaves it.
    std::optional<pid_t> openNormalWindow() {
        const pid_t window = e2e::spawn({"sh", "-c", sway.asClient("weston-fullscreen")}, {}, user.root(), "");
        const bool open = e2e::eventually(
            [&] {
                return sway.message("-t get_tree").find(std::string("\"") + kWindowAppId + '"') != std::string::npos;
            },
            10s);
        return open ? std::optional(window) : std::nullopt;
    }
    static constexpr const char* kWindowAppId = "org.freedesktop.weston.fullscreen";

    bool aboutPanelShown() { return !isBackground(sway.capture().at(700, 440)); }

    // Opens the About box by the menu's second row, with the clock at 300,200.
    bool openAboutBox(VirtualInput& input) {
        input("move 375 275");
        input("click right");
        input("move 453 317");
        input("move 455 317");
        input("click left");
        return e2e::eventually([&] { return aboutPanelShown(); }, 10s);
    }
};

using OnSway = OnSwayWithOutputs<1>;
// The second output right of the first.
using OnTwoSwayOutputs = OnSwayWithOutputs<2>;
