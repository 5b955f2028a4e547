// A test with its own display and user, and the moves every clock test makes.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "harness.h"

namespace e2e {

inline const std::string kFakeTime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

// Time frozen or started at a given moment; the monotonic clock stays real so
// timers and sleeps keep working.
inline std::map<std::string, std::string> fakeTime(const std::string& at) {
    return {{"FAKETIME", at}, {"FAKETIME_DONT_FAKE_MONOTONIC", "1"}, {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
}

// The place the clock had when SIGTERM closed it, from the settings it wrote.
inline std::pair<std::string, std::string> placeAtTheEnd(Clock& clock, const User& user) {
    ::kill(clock.pid(), SIGTERM);
    const auto code = clock.waitForExit(std::chrono::seconds(10));
    EXPECT_TRUE(code.has_value() && *code == 0) << clock.output();
    const auto settings = user.settings();
    return {settings.count("X") ? settings.at("X") : "", settings.count("Y") ? settings.at("Y") : ""};
}

class ClockTest : public ::testing::Test {
protected:
    Display display;
    User user;

    // Clicks the clock (so it has the keyboard) and presses a key.
    void pressKey(const Clock& clock, const std::string& key) {
        const Geometry g = clock.geometry();
        display.x("xdotool mousemove " + std::to_string(g.x + 75) + " " + std::to_string(g.y + 75) +
                  " click 1 sleep 0.3 key " + key);
    }

    void closeWithEsc(Clock& clock) {
        pressKey(clock, "Escape");
        const auto code = clock.waitForExit(std::chrono::seconds(5));
        ASSERT_TRUE(code.has_value()) << "the clock did not end after Esc";
        EXPECT_EQ(*code, 0) << clock.output();
    }

    // The text of the clock's tool tip while one is shown; empty when none is.
    std::string shownToolTip(const Clock& clock) {
        std::istringstream ids(
            display.x("xdotool search --onlyvisible --pid " + std::to_string(clock.pid()) + " 2>/dev/null"));
        std::string id;
        while (std::getline(ids, id)) {
            const std::string name = display.x("xprop -id " + id + " _NET_WM_NAME _NET_WM_WINDOW_TYPE 2>/dev/null");
            if (name.find("TOOLTIP") == std::string::npos) continue;
            const auto open = name.find('"'), close = name.rfind('"');
            if (open != std::string::npos && close > open) return name.substr(open + 1, close - open - 1);
        }
        return "";
    }

    // Rests the pointer on the clock and waits for its tool tip: the text, or
    // empty when none shows within five seconds.
    std::string hoverForToolTip(const Clock& clock) {
        const Geometry g = clock.geometry();
        display.x("xdotool mousemove " + std::to_string(g.x + 70) + " " + std::to_string(g.y + 70) +
                  " sleep 0.1 mousemove " + std::to_string(g.x + 75) + " " + std::to_string(g.y + 75));
        std::string shown;
        eventually([&] { return !(shown = shownToolTip(clock)).empty(); }, std::chrono::seconds(5));
        return shown;
    }

    // Whether the window manager lists the feature in _NET_SUPPORTED (openbox
    // has no sticky state: a window on every desktop says so by its desktop alone).
    bool windowManagerSupports(const std::string& atom) {
        std::string listed = display.x("xprop -root _NET_SUPPORTED");
        for (char& c : listed)
            if (c == '\n') c = ',';
        return listed.find(" " + atom + ",") != std::string::npos;
    }

    // The clock's shown About box (its only window of 370 x 150): id and place.
    struct Box {
        unsigned long id;
        Geometry place;
    };
    std::optional<Box> aboutBox(const Clock& clock) {
        std::istringstream ids(display.x(SearchOwnWindows(clock.pid()) + " --name '^$' 2>/dev/null"));
        for (std::string id; std::getline(ids, id);) {
            const std::string info = display.x("xwininfo -id " + id);
            if (info.find("Width: 370") == std::string::npos || info.find("Height: 150") == std::string::npos) continue;
            auto field = [&](const std::string& label) {
                return std::atoi(info.c_str() + info.find(label) + label.size());
            };
            return Box{std::stoul(id), {field("Absolute upper-left X:"), field("Absolute upper-left Y:"), 370, 150}};
        }
        return std::nullopt;
    }

    // Opens the About box from the clock's menu (its third row) and waits for it.
    std::optional<Box> openAboutBox(const Clock& clock) {
        const Geometry g = clock.geometry();
        display.x("xdotool mousemove " + std::to_string(g.x + 40) + " " + std::to_string(g.y + 100) + " click 3");
        const bool menu = eventually([&] {
            return !display.x(SearchOwnWindows(clock.pid()) + " --name '^Velomire menu$' 2>/dev/null").empty();
        });
        if (!menu) return std::nullopt;
        display.x("xdotool key --delay 60 Down Down Return");
        std::optional<Box> box;
        eventually([&] { return (box = aboutBox(clock)).has_value(); });
        return box;
    }

    // The clock's shown message box (a window of its own named as the clock),
    // waiting for it as long as told; 0 when none comes.
    unsigned long messageBoxWindow(const Clock& clock, std::chrono::milliseconds wait = std::chrono::seconds(5)) {
        std::string box;
        eventually(
            [&] {
                box = display.x(SearchOwnWindows(clock.pid()) + " --name '^Velomire$' 2>/dev/null | grep -v -x " +
                                std::to_string(clock.window()));
                return !box.empty();
            },
            wait);
        return box.empty() ? 0 : std::stoul(box.substr(0, box.find('\n')));
    }

    // The text of the clock's message box, copied with Ctrl+C, after which
    // Enter closes it; empty when none is shown.
    std::string messageBox(const Clock& clock) {
        const unsigned long box = messageBoxWindow(clock);
        if (box == 0) return "";
        display.x("xdotool windowactivate --sync " + std::to_string(box) + " key ctrl+c");
        std::string copied;
        eventually([&] { return !(copied = display.x("xclip -o -selection clipboard 2>/dev/null")).empty(); });
        display.x("xdotool windowactivate --sync " + std::to_string(box) + " key Return");
        return copied;
    }

    Picture clockPicture(const Clock& clock) {
        const Geometry g = clock.geometry();
        return display.capture(g.x, g.y, 150, 150);
    }
};

}  // namespace e2e
