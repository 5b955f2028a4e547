// What the tests of the real clock's menu share: the rows of menu 134 as the
// popup lays them out, a clock whose menu the test opens, reads and drives,
// and programs of the desktop that record how they were started.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "clock_fixture.h"

using namespace std::chrono_literals;

inline const std::string kSource = VELOMIRE_SOURCE_DIR;

// The popup's rows: a picture row is 22 pixels high, a separator 7, inside a
// 3-pixel border; the check marks stand in the first 18 pixels of a row.
constexpr int kBorder = 3;
constexpr int kPictureRow = 22;
constexpr int kSeparatorRow = 7;
// Menu 134's top level: 'P' a picture item, '-' a separator.
constexpr const char* kTopLevel = "P-PP-PPP-P-P";
enum TopLevelItem {
    DateTime = 0,
    About = 2,
    Links = 3,
    Characters = 5,
    Sound = 6,
    Autostart = 7,
    Move = 9,
    Close = 11
};

inline int rowCentre(const char* rows, int index) {
    int y = kBorder;
    for (int i = 0; i < index; ++i) y += rows[i] == '-' ? kSeparatorRow : kPictureRow;
    return y + kPictureRow / 2;
}

class ClockMenu : public e2e::ClockTest {
protected:
    // Starts the clock with its top-left corner at (x, y) and the given chime.
    std::unique_ptr<e2e::Clock> startClock(int x = 300, int y = 200, int sound = 1,
                                           std::map<std::string, std::string> env = {}) {
        user.writeSettings("[Settings]\nX=" + std::to_string(x) + "\nY=" + std::to_string(y) +
                           "\nPerson=\nSound=" + std::to_string(sound) + "\n");
        auto clock = std::make_unique<e2e::Clock>(display, user, env);
        EXPECT_NE(clock->waitForWindow(), 0u) << clock->output();
        return clock;
    }

    e2e::Geometry waitForWindowNamed(const std::string& name) {
        std::optional<e2e::Geometry> found;
        EXPECT_TRUE(e2e::eventually([&] { return (found = display.visibleWindowNamed(name)).has_value(); }, 5s))
            << name;
        return found.value_or(e2e::Geometry{});
    }

    e2e::Geometry rightPress(int x, int y) {
        display.x("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 3");
        return waitForWindowNamed("Velomire menu");
    }

    e2e::Geometry openMenuOn(const e2e::Clock& clock) {
        const e2e::Geometry g = clock.geometry();
        return rightPress(g.x + 40, g.y + 100);
    }

    void keys(const std::string& sequence) { display.x("xdotool key --delay 60 " + sequence); }

    // The menu's item, by the keyboard, from a menu with nothing highlighted.
    void choose(TopLevelItem item) {
        int downs = 0;
        for (int i = 0; i <= item; ++i) downs += kTopLevel[i] == 'P';
        std::string sequence;
        for (int i = 0; i < downs; ++i) sequence += "Down ";
        keys(sequence + "Return");
    }

    // Whether the row's check column holds a mark: dark pixels on the light menu.
    bool checked(const e2e::Geometry& menu, int rowCentreY) {
        const e2e::Picture column = display.capture(menu.x + kBorder, menu.y + rowCentreY - 6, 15, 12);
        int dark = 0;
        for (int y = 0; y < column.height(); ++y)
            for (int x = 0; x < column.width(); ++x) {
                const e2e::Rgb c = column.at(x, y);
                dark += c.r + c.g + c.b < 200;
            }
        return dark >= 6;
    }

    bool menuGone() {
        return e2e::eventually([&] { return !display.visibleWindowNamed("Velomire menu").has_value(); }, 3s);
    }

    void closeClock(e2e::Clock& clock) {
        keys("Escape");
        closeWithEsc(clock);
    }
};

// A folder of programs that record their environment and then their
// arguments, first on PATH.
inline std::map<std::string, std::string> recordingPrograms(const std::string& folder,
                                                            const std::vector<std::string>& names) {
    std::filesystem::create_directories(folder);
    for (const std::string& name : names) {
        const std::string record = folder + "/" + name;
        std::ofstream(record) << "#!/bin/sh\nenv > \"" << record << ".env\"\nprintf '%s\\n' \"$@\" > \"" << record
                              << ".tmp\"\nmv \"" << record << ".tmp\" \"" << record << ".args\"\n";
        ::chmod(record.c_str(), 0755);
    }
    return {{"PATH", folder + ":/usr/bin:/bin"}};
}

// What a recording program was given: "args" or "env", once it has run.
inline std::string recorded(const std::string& folder, const std::string& name, const std::string& what = "args") {
    const std::string done = folder + "/" + name + ".args";
    e2e::eventually([&] { return std::filesystem::exists(done); }, 5s);
    std::ifstream in(folder + "/" + name + "." + what);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
