// Characters made from pictures on the real clock: by `velomire
// --add-character` and then chosen from the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "clock_fixture.h"

using namespace std::chrono_literals;

namespace {

constexpr e2e::Rgb kRed{230, 20, 20};
constexpr e2e::Rgb kBlue{20, 20, 230};
constexpr e2e::Rgb kKey{248, 0, 248};

class MadeCharacter : public e2e::ClockTest {
protected:
    // A GIF of two 60 x 60 frames, a red then a blue disc on transparency, a tenth of a second each.
    std::string discs(const std::string& name) {
        const std::string path = user.root() + "/" + name;
        e2e::run("convert -dispose Background -delay 10 \\( -size 60x60 xc:none -fill 'rgb(230,20,20)'"
                 " -draw 'circle 30,30 30,3' \\) \\( -size 60x60 xc:none -fill 'rgb(20,20,230)'"
                 " -draw 'circle 30,30 30,3' \\) -loop 0 '" + path + "'");
        return path;
    }

    // Runs `velomire` with arguments as the user, without a display.
    std::string velomire(const std::string& arguments, int* exitCode) {
        return e2e::run("env -u DISPLAY HOME='" + user.home() + "' " + VELOMIRE_BINARY + " " + arguments + " 2>&1",
                        exitCode);
    }

    std::unique_ptr<e2e::Clock> startClock() {
        user.writeSettings("[Settings]\nX=300\nY=200\nPerson=\n");
        auto clock = std::make_unique<e2e::Clock>(display, user);
        EXPECT_NE(clock->waitForWindow(), 0u) << clock->output();
        return clock;
    }

    // How many pixels of the clock have the colour.
    int shown(const e2e::Clock& clock, e2e::Rgb colour, const std::string& keep = "") {
        const e2e::Picture picture = clockPicture(clock);
        if (!keep.empty()) picture.save(keep);
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) count += picture.at(x, y) == colour;
        return count;
    }

    // Both discs in turn, and never the key.
    void expectDiscsShown(const e2e::Clock& clock, const std::string& keep) {
        EXPECT_TRUE(e2e::eventually([&] { return shown(clock, kRed) > 1500; }, 5s)) << "the red disc";
        EXPECT_TRUE(e2e::eventually([&] { return shown(clock, kBlue) > 1500; }, 5s)) << "the blue disc";
        EXPECT_EQ(shown(clock, kKey, keep), 0) << "the key colour is transparent";
    }
};

TEST_F(MadeCharacter, AddedOnTheCommandLineItIsListedInTheMenuAndChoosingItShowsIt) {
    int status = -1;
    const std::string said = velomire("--add-character '" + discs("Discs.gif") + "'", &status);
    ASSERT_EQ(status, 0) << said;
    const std::string file = user.characters() + "/pDiscs02.bmp";
    EXPECT_NE(said.find("Wrote " + file), std::string::npos) << said;
    EXPECT_NE(said.find("Person=Discs"), std::string::npos) << said;

    auto clock = startClock();
    const e2e::Geometry g = clock->geometry();
    display.x("xdotool mousemove " + std::to_string(g.x + 40) + " " + std::to_string(g.y + 100) + " click 3");
    ASSERT_TRUE(e2e::eventually([&] {
        return !display.x("xdotool search --onlyvisible --name '^Velomire menu$' 2>/dev/null").empty();
    }));
    display.x("xdotool key --delay 60 Down Down Down Down Right Down Return");  // the first file
    expectDiscsShown(*clock, user.root() + "/../velomire-added-character.png");
    closeWithEsc(*clock);
    EXPECT_EQ(user.settings()["Person"], "Discs");
}

}  // namespace
