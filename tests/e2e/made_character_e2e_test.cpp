// Characters made from pictures on the real clock: by `velomire
// --add-character` and then chosen from the menu, and by a real drag from a
// file manager (the tests' own XDND source) dropped on the clock.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "../support/picture_fixtures.h"
#include "clock_fixture.h"

using namespace std::chrono_literals;

namespace {

constexpr e2e::Rgb kRed{230, 20, 20};
constexpr e2e::Rgb kBlue{20, 20, 230};
constexpr e2e::Rgb kMagenta{248, 0, 248};

class MadeCharacter : public e2e::ClockTest {
protected:
    // A GIF of two 60 x 60 frames, a red then a blue disc on transparency, a tenth of a second each.
    std::string discs(const std::string& name) {
        const std::string path = user.root() + "/" + name;
        e2e::run(
            "convert -dispose Background -delay 10 \\( -size 60x60 xc:none -fill 'rgb(230,20,20)'"
            " -draw 'circle 30,30 30,3' \\) \\( -size 60x60 xc:none -fill 'rgb(20,20,230)'"
            " -draw 'circle 30,30 30,3' \\) -loop 0 '" +
            path + "'");
        return path;
    }

    // Runs `velomire` with arguments as the user, without a display.
    std::string velomire(const std::string& arguments, int* exitCode) {
        return e2e::run("env -u DISPLAY HOME='" + user.home() + "' " + VELOMIRE_BINARY + " " + arguments + " 2>&1",
                        exitCode);
    }

    std::unique_ptr<e2e::Clock> startClock(int x = 300, int y = 200) {
        user.writeSettings("[Settings]\nX=" + std::to_string(x) + "\nY=" + std::to_string(y) + "\nPerson=\n");
        auto clock = std::make_unique<e2e::Clock>(display, user);
        EXPECT_NE(clock->waitForWindow(), 0u) << clock->output();
        return clock;
    }

    // How many pixels of the picture have the colour.
    static int shown(const e2e::Picture& picture, e2e::Rgb colour) {
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) count += picture.at(x, y) == colour;
        return count;
    }

    int shown(const e2e::Clock& clock, e2e::Rgb colour, const std::string& keep = "") {
        const e2e::Picture picture = clockPicture(clock);
        if (!keep.empty()) picture.save(keep);
        return shown(picture, colour);
    }

    // Both discs in turn, and never the key. The pictures are taken at
    // uneven intervals, so that they cannot keep step with the frames and see
    // one disc alone.
    void expectDiscsShown(const e2e::Clock& clock, const std::string& keep) {
        int pictures = 0, red = 0, blue = 0;
        e2e::eventually(
            [&] {
                const e2e::Picture picture = clockPicture(clock);
                red += shown(picture, kRed) > 1500;
                blue += shown(picture, kBlue) > 1500;
                std::this_thread::sleep_for(++pictures % 2 ? 30ms : 110ms);
                return red > 0 && blue > 0;
            },
            10s);
        EXPECT_GT(red, 0) << "the red disc, in none of " << pictures << " pictures";
        EXPECT_GT(blue, 0) << "the blue disc, in none of " << pictures << " pictures";
        EXPECT_EQ(shown(clock, kMagenta, keep), 0) << "the key colour is transparent";
    }

    // Drags the files from the tests' drag source onto the clock's middle; what the source heard.
    std::string dragOnto(const e2e::Clock& clock, const std::vector<std::string>& files) {
        const std::string out = user.root() + "/drag.out";
        std::vector<std::string> argv{VELOMIRE_TEST_DRAG_SOURCE};
        argv.insert(argv.end(), files.begin(), files.end());
        // The test's own drag source: what Qt's drag leaves at its end is not ours to report.
        const pid_t source = e2e::spawn(argv,
                                        {{"DISPLAY", display.name()},
                                         {"QT_QPA_PLATFORM", "xcb"},
                                         {"XDG_RUNTIME_DIR", user.root()},
                                         {"ASAN_OPTIONS", "detect_leaks=0"}},
                                        user.root(), out);
        EXPECT_TRUE(e2e::eventually(
            [&] { return !display.x("xdotool search --onlyvisible --name '^drag source$' 2>/dev/null").empty(); }));
        const std::string id = display.x("xdotool search --onlyvisible --name '^drag source$' | head -1");
        display.x("xdotool windowmove --sync " + id.substr(0, id.find('\n')) + " 40 40");
        const e2e::Geometry g = clock.geometry();
        std::string path = "xdotool mousemove --sync 80 80 mousedown 1 sleep 0.3";
        for (int step = 1; step <= 10; ++step)
            path += " mousemove " + std::to_string(80 + (g.x + 75 - 80) * step / 10) + " " +
                    std::to_string(80 + (g.y + 75 - 80) * step / 10) + " sleep 0.1";
        display.x(path + " sleep 0.3 mouseup 1");
        e2e::waitFor(source, 5s);
        std::ifstream in(out);
        std::string said, line;
        while (std::getline(in, line)) said = line;
        return said;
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
    ASSERT_TRUE(e2e::eventually(
        [&] { return !display.x("xdotool search --onlyvisible --name '^Velomire menu$' 2>/dev/null").empty(); }));
    display.x("xdotool key --delay 60 Down Down Down Down Right Down Return");  // the first file
    expectDiscsShown(*clock, user.root() + "/../velomire-added-character.png");
    closeWithEsc(*clock);
    EXPECT_EQ(user.settings()["Person"], "Discs");
}

// Magenta in the picture is kept, the key chosen instead is never seen, and a
// picture whose top-left pixel is opaque still shows that pixel.
TEST_F(MadeCharacter, APictureUsingMagentaShowsItAndNotTheKeyChosenInstead) {
    const std::string picture = user.root() + "/Jester.png";
    e2e::run("convert -size 50x50 xc:'rgb(248,0,248)' -fill 'rgb(20,20,230)' -draw 'rectangle 25,0 49,49' '" + picture +
             "'");
    int status = -1;
    ASSERT_EQ((velomire("--add-character '" + picture + "'", &status), status), 0);
    const e2e::Bitmap made = e2e::readBmp(user.characters() + "/pJester01.bmp");
    const e2e::Rgb key = made.at(0, 0);
    EXPECT_NE(key, kMagenta);
    EXPECT_EQ(made.height, 51) << "a transparent row above the opaque corner";

    user.writeSettings("[Settings]\nX=300\nY=200\nPerson=Jester\n");
    e2e::Clock clock(display, user);
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    // Each half is 25 x 50 pixels; the hands may lie over a good part of one.
    EXPECT_TRUE(e2e::eventually([&] { return shown(clock, kMagenta) > 500 && shown(clock, kBlue) > 500; }))
        << "both halves of the picture";
    EXPECT_EQ(shown(clock, key, user.root() + "/../velomire-magenta-character.png"), 0) << "the key is transparent";
    closeWithEsc(clock);
}

TEST_F(MadeCharacter, APictureDroppedOnTheClockBecomesTheCharacter) {
    auto clock = startClock();
    const std::string blank = user.root() + "/Blank.png";
    e2e::run("convert -size 20x20 xc:none '" + blank + "'");
    EXPECT_EQ(dragOnto(*clock, {discs("Dropped.gif"), blank}), "dropped");
    EXPECT_TRUE(std::filesystem::exists(user.characters() + "/pDropped02.bmp"));
    EXPECT_NE(messageBox(*clock).find("«Blank.png»:\nна картинке нет ни одной видимой точки."), std::string::npos)
        << "the second file cannot be made";
    expectDiscsShown(*clock, user.root() + "/../velomire-dropped-character.png");
    closeWithEsc(*clock);
    EXPECT_EQ(user.settings()["Person"], "Dropped");
}

TEST_F(MadeCharacter, ADroppedTextGivesTheBoxAndChangesNothing) {
    auto clock = startClock();
    const std::string text = user.root() + "/notes.txt";
    std::ofstream(text) << "Not a picture.\n";
    EXPECT_EQ(dragOnto(*clock, {text}), "dropped");
    const std::string box = messageBox(*clock);
    EXPECT_NE(box.find("Не могу сделать персонажа из файла «notes.txt»:\nэто не картинка GIF, WebP или PNG."),
              std::string::npos)
        << box;
    EXPECT_FALSE(std::filesystem::exists(user.characters()));
    EXPECT_EQ(clock->waitForExit(1s), std::nullopt) << "the clock runs on";
    closeWithEsc(*clock);
    EXPECT_EQ(user.settings()["Person"], "") << "Pumpkinette stays";
}

// Each frame slowed to 300 ms, the making lasts seconds: the clock answers
// meanwhile, and its close abandons what is under way and leaves no file.
TEST_F(MadeCharacter, WhileADropIsMadeTheClockAnswersItsMenuAndItsEscAndLeavesNoFile) {
    const std::string slow = user.root() + "/Slow.gif";
    e2e::run("convert -size 60x60 xc:none -fill red -draw 'circle 30,30 30,3' -duplicate 19 -set delay 10 '" + slow +
             "'");
    user.writeSettings("[Settings]\nX=300\nY=200\nPerson=\n");
    e2e::Clock clock(display, user, {{"VELOMIRE_TEST_FAULTS", "slow-pictures=300"}});
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    EXPECT_EQ(dragOnto(clock, {slow}), "dropped");

    const e2e::Geometry g = clock.geometry();
    display.x("xdotool mousemove " + std::to_string(g.x + 40) + " " + std::to_string(g.y + 100) + " click 3");
    EXPECT_TRUE(e2e::eventually([&] { return display.visibleWindowNamed("Velomire menu").has_value(); }, 1s))
        << "the menu within a second of the press";
    display.x("xdotool key Escape");
    EXPECT_TRUE(e2e::eventually([&] { return !display.visibleWindowNamed("Velomire menu").has_value(); }, 1s));
    pressKey(clock, "Escape");
    EXPECT_TRUE(clock.waitForExit(1s).has_value()) << "the clock ends within a second of Esc";
    EXPECT_TRUE(!std::filesystem::exists(user.characters()) || std::filesystem::is_empty(user.characters()))
        << "nothing half made is left";
    EXPECT_EQ(user.settings()["Person"], "");
}

// A few kilobytes claiming a hundred frames of 4096 x 4096 are refused from
// their headers, at once, saying why; the clock answers as before.
TEST_F(MadeCharacter, ADroppedGifOfGigapixelsIsRefusedAtOnceSayingWhy) {
    auto clock = startClock();
    const std::string hostile = user.root() + "/hostile.gif";
    std::ofstream(hostile, std::ios::binary) << fixtures::GifOfTinyFrames(4096, 4096, 100);
    EXPECT_EQ(dragOnto(*clock, {hostile}), "dropped");
    const std::string box = messageBox(*clock);
    EXPECT_NE(box.find("«hostile.gif»:\nв кадрах картинки больше 67 миллионов точек."), std::string::npos) << box;
    const e2e::Geometry g = clock->geometry();
    display.x("xdotool mousemove " + std::to_string(g.x + 40) + " " + std::to_string(g.y + 100) + " click 3");
    EXPECT_TRUE(e2e::eventually([&] { return display.visibleWindowNamed("Velomire menu").has_value(); }, 1s));
    display.x("xdotool key Escape");
    closeWithEsc(*clock);
    EXPECT_FALSE(std::filesystem::exists(user.characters()));
}

// A log-out while the first of three refusals shows: the clock ends, saving,
// and the two refusals still to come are never shown.
TEST_F(MadeCharacter, TheSessionsEndWhileARefusalShowsEndsTheClockWithNoBoxStillToCome) {
    auto clock = startClock();
    std::vector<std::string> texts;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        texts.push_back(user.root() + "/" + name);
        std::ofstream(texts.back()) << "Not a picture.\n";
    }
    EXPECT_EQ(dragOnto(*clock, texts), "dropped");
    ASSERT_NE(messageBoxWindow(*clock), 0u) << "the first refusal";
    ::kill(clock->pid(), SIGTERM);
    const auto code = clock->waitForExit(5s);
    ASSERT_TRUE(code.has_value()) << "the clock waits for its boxes";
    EXPECT_EQ(*code, 0) << clock->output();
    EXPECT_EQ(user.settings()["X"], "300");
}

// The clock is topmost: a box of its own must stand above it, or the clock
// hides the box's end and its button. The clock stands where a box centred on
// the screen would open.
TEST_F(MadeCharacter, ARefusedDropsBoxIsTheClocksOwnAndStandsAboveIt) {
    auto clock = startClock(565, 437);
    const std::string text = user.root() + "/notes.txt";
    std::ofstream(text) << "Not a picture.\n";
    EXPECT_EQ(dragOnto(*clock, {text}), "dropped");
    const unsigned long box = messageBoxWindow(*clock);
    ASSERT_NE(box, 0u) << clock->output();
    const std::string owner = display.x("xprop -id " + std::to_string(box) + " WM_TRANSIENT_FOR");
    const auto id = owner.find("# ");
    EXPECT_EQ(id == std::string::npos ? 0 : std::strtoul(owner.c_str() + id + 2, nullptr, 0), clock->window()) << owner;
    const std::string stacking = display.x("xprop -root -notype _NET_CLIENT_LIST_STACKING");
    const auto at = [&](unsigned long window) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%lx", window);
        return stacking.find(hex);
    };
    ASSERT_NE(at(box), std::string::npos) << stacking;
    EXPECT_GT(at(box), at(clock->window())) << "the box is above the clock: " << stacking;

    const e2e::Geometry g = clock->geometry();
    const std::string info = display.x("xwininfo -id " + std::to_string(box));
    const auto field = [&](const std::string& label) {
        return std::atoi(info.c_str() + info.find(label) + label.size());
    };
    const e2e::Geometry b{field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"),
                          field("Height:")};
    // With the window manager's frame and title above the box.
    display
        .capture(std::min(b.x, g.x) - 10, std::min(b.y, g.y) - 40,
                 std::max(b.x + b.width, g.x + 150) - std::min(b.x, g.x) + 20,
                 std::max(b.y + b.height, g.y + 150) - std::min(b.y, g.y) + 50)
        .save(user.root() + "/../velomire-refused-drop.png");
    ASSERT_TRUE(b.x < g.x + 75 && g.x + 75 < b.x + b.width && b.y < g.y + 75 && g.y + 75 < b.y + b.height)
        << "the box lies over the clock's middle: " << b.x << "," << b.y << " " << b.width << "x" << b.height;
    const int outsideX = b.x + 3 < g.x ? b.x + 3 : b.x + b.width - 3;
    EXPECT_EQ(display.windowAt(g.x + 75, g.y + 75), display.windowAt(outsideX, b.y + b.height / 2))
        << "where they overlap, the box is seen";

    EXPECT_NE(messageBox(*clock).find("«notes.txt»"), std::string::npos);
    closeWithEsc(*clock);
}

// A name one of the user's characters has: the drop asks, and Yes replaces it.
TEST_F(MadeCharacter, ADroppedPictureOfANameTakenAsksAndYesReplacesIt) {
    const std::string first = discs("Twin.gif");
    int code = -1;
    velomire("--add-character '" + first + "'", &code);
    ASSERT_EQ(code, 0);
    std::filesystem::create_directory(user.root() + "/other");
    const std::string second = user.root() + "/other/Twin.gif";
    e2e::run("convert -size 60x60 xc:none -fill 'rgb(20,20,230)' -draw 'circle 30,30 30,3' '" + second + "'");
    auto clock = startClock();
    EXPECT_EQ(dragOnto(*clock, {second}), "dropped");
    const unsigned long box = messageBoxWindow(*clock);
    ASSERT_NE(box, 0u) << "the question";
    display.x("xdotool windowactivate --sync " + std::to_string(box) + " key Return");
    EXPECT_TRUE(e2e::eventually([&] { return std::filesystem::exists(user.characters() + "/pTwin01.bmp"); }, 5s));
    EXPECT_FALSE(std::filesystem::exists(user.characters() + "/pTwin02.bmp")) << "the older one goes";
    EXPECT_TRUE(e2e::eventually([&] { return shown(*clock, kBlue) > 1500; }, 5s)) << "and the new one shows";
    closeWithEsc(*clock);
    EXPECT_EQ(user.settings()["Person"], "Twin");
}

}  // namespace
