// The running clock as a user meets it: the picture, the tool tip, the chime,
// the characters in the working directory, and the close.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "clock_fixture.h"

using namespace std::chrono_literals;
using e2e::run;

namespace {

using e2e::fakeTime;
using e2e::kFakeTime;
const std::string kSource = VELOMIRE_SOURCE_DIR;

using RunningClock = e2e::ClockTest;

// ---- The picture ----

// The colours of the hands and the centre dot, which lie over everything.
bool isHand(e2e::Rgb c) {
    return c == e2e::Rgb{255, 192, 192} || c == e2e::Rgb{192, 192, 255} || c == e2e::Rgb{192, 255, 192} ||
           c == e2e::Rgb{0, 0, 0};
}

// libfaketime's frozen mode also freezes the program's sleeps, so the clock
// starts a second early and the picture is taken during 10:10:30.
TEST_F(RunningClock, AtTenTenThirtyTheHandsFaceAndCharacterAreWhereTheyBelong) {
    e2e::Clock clock(display, user, fakeTime("@2026-12-17 10:10:29"), {kFakeTime});
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    std::optional<e2e::Picture> shot;
    ASSERT_TRUE(e2e::eventually(
        [&] {
            shot = clockPicture(clock);
            return shot->at(75, 130) == e2e::Rgb{0, 0, 0} && shot->at(75, 139) == e2e::Rgb{0, 0, 0};
        },
        4s))
        << "the second hand never pointed at 30";
    const e2e::Picture& picture = *shot;
    picture.save(user.root() + "/../velomire-10-10-30.png");

    EXPECT_EQ(picture.at(59, 64), (e2e::Rgb{255, 192, 192})) << "inside the hour hand";
    EXPECT_EQ(picture.at(103, 60), (e2e::Rgb{192, 192, 255})) << "inside the minute hand";
    EXPECT_EQ(picture.at(75, 75), (e2e::Rgb{192, 255, 192})) << "the centre dot";
    for (int y : {90, 110, 125, 139}) EXPECT_EQ(picture.at(75, y), (e2e::Rgb{0, 0, 0})) << "second hand at y " << y;
    EXPECT_NE(picture.at(75, 141), (e2e::Rgb{0, 0, 0})) << "the second hand ends before (75,140)";

    // Everywhere else inside the window's circle: the character's frames over the
    // face. Pixels of the hands' colours are left out.
    const e2e::Bitmap face = e2e::readBmp(kSource + "/res/bitmap130.bmp");
    const e2e::Bitmap person = e2e::readBmp(kSource + "/res/bitmap129.bmp");
    const e2e::Rgb faceKey = face.at(0, 0), personKey = person.at(0, 0);
    int faceChecked = 0, faceMatched = 0, personChecked = 0, personMatched = 0;
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 150; ++x) {
            const e2e::Rgb shown = picture.at(x, y);
            if (std::hypot(x + 0.5 - 75, y + 0.5 - 75) > 74 || isHand(shown)) continue;
            const bool inPerson = x >= 37 && x < 112 && y >= 25 && y < 125;
            const e2e::Rgb frame0 = inPerson ? person.at(x - 37, y - 25) : personKey;
            const e2e::Rgb frame1 = inPerson ? person.at(x - 37 + 75, y - 25) : personKey;
            if (frame0 == personKey && frame1 == personKey) {
                if (face.at(x, y) == faceKey) continue;
                ++faceChecked;
                faceMatched += shown == face.at(x, y);
            } else if (frame0 != personKey && frame1 != personKey) {
                ++personChecked;
                personMatched += shown == frame0 || shown == frame1;
            }
        }
    }
    EXPECT_GT(faceChecked, 5000);
    EXPECT_GE(faceMatched, faceChecked * 98 / 100) << "the face shows around the character";
    EXPECT_GT(personChecked, 2000);
    EXPECT_GE(personMatched, personChecked * 98 / 100) << "the built-in character stands at (37,25)";
    closeWithEsc(clock);
}

// Whether the picture's second hand (a black line of 65 pixels from the
// centre) points at the second: black within a pixel all along its middle.
bool secondHandAt(const e2e::Picture& picture, int second) {
    const double angle = second * 3.14159265358979 / 30;
    for (int radius = 25; radius <= 60; radius += 5) {
        const int x = 75 + static_cast<int>(std::lround(radius * std::sin(angle)));
        const int y = 75 - static_cast<int>(std::lround(radius * std::cos(angle)));
        bool black = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) black = black || picture.at(x + dx, y + dy) == e2e::Rgb{0, 0, 0};
        if (!black) return false;
    }
    return true;
}

int secondNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_sec;
}

// The second hand points at a second from just before `before` (the last frame
// may be a tenth of a second old) to `after`.
bool secondHandBetween(const e2e::Picture& picture, int before, int after) {
    for (int second = (before + 59) % 60; second != (after + 1) % 60; second = (second + 1) % 60)
        if (secondHandAt(picture, second)) return true;
    return false;
}

// Nothing is put on the screen while the clock is covered; the moment it is
// uncovered it shows the time of then, not of when it was covered.
TEST_F(RunningClock, UncoveredAfterSecondsItShowsTheCurrentSecondHandAtOnce) {
    e2e::Clock clock(display, user);
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    const e2e::Geometry g = clock.geometry();
    // Where the clock shows, so does the face's cream: thousands of pixels of it.
    const auto creamShown = [&] {
        const e2e::Picture shot = clockPicture(clock);
        int cream = 0;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 150; ++x) cream += shot.at(x, y) == e2e::Rgb{251, 247, 236};
        return cream;
    };
    ASSERT_TRUE(e2e::eventually([&] { return creamShown() > 1000; })) << "the face does not show";
    run("DISPLAY=" + display.name() + " xmessage -name cover -geometry 400x400+" + std::to_string(g.x - 100) +
        "+0 cover "
        ">/dev/null 2>&1 & echo $! > " +
        user.root() + "/cover.pid");
    std::string cover;
    ASSERT_TRUE(e2e::eventually(
        [&] { return !(cover = display.x("xdotool search --onlyvisible --classname cover")).empty(); }));
    cover = cover.substr(0, cover.find('\n'));
    // The clock stays on top: only another window kept above covers it.
    display.x("wmctrl -i -r " + cover + " -b add,above && wmctrl -i -r " + cover + " -e 0," +
              std::to_string(g.x - 100) + ",0,-1,-1");
    // Not the pointer: it would find the window manager's frame, or the tool tip.
    ASSERT_TRUE(e2e::eventually([&] { return creamShown() < 50; })) << "the clock was never covered";
    run("sleep 3");

    const int before = secondNow();
    display.x("wmctrl -i -r " + cover + " -e 0,100,500,-1,-1");
    const e2e::Picture shown = clockPicture(clock);
    const int after = secondNow();
    run("kill $(cat " + user.root() + "/cover.pid)");
    shown.save(user.root() + "/../velomire-uncovered.png");
    EXPECT_TRUE(secondHandBetween(shown, before, after)) << "no second hand between :" << before << " and :" << after;
    closeWithEsc(clock);
}

// On another desktop the clock neither draws nor puts anything; back on its
// own, it shows the time of then at once, and goes on. (It is on every desktop
// unless its user pins it to one, as here.)
TEST_F(RunningClock, BackFromAnotherDesktopItShowsTheCurrentSecondHandAtOnceAndGoesOn) {
    e2e::Clock clock(display, user);
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    const auto viewable = [&] {
        return display.x("xwininfo -id " + std::to_string(clock.window())).find("IsViewable") != std::string::npos;
    };
    display.x("xdotool set_desktop_for_window " + std::to_string(clock.window()) + " 0 set_desktop 1");
    ASSERT_TRUE(e2e::eventually([&] { return !viewable(); })) << "the clock stayed in sight";
    run("sleep 3");

    const int before = secondNow();
    display.x("xdotool set_desktop 0");
    ASSERT_TRUE(e2e::eventually(viewable));
    const e2e::Picture shown = clockPicture(clock);
    const int after = secondNow();
    shown.save(user.root() + "/../velomire-back-from-desktop.png");
    EXPECT_TRUE(secondHandBetween(shown, before, after)) << "no second hand between :" << before << " and :" << after;
    // Two seconds on, the hand has moved with the time.
    run("sleep 2");
    const int later = secondNow();
    const e2e::Picture on = clockPicture(clock);
    EXPECT_TRUE(secondHandBetween(on, later, secondNow())) << "the hand did not go on to :" << later;
    closeWithEsc(clock);
}

// ---- The tool tip ----

TEST_F(RunningClock, HoveringShowsTheLongDateAndTheTimeRebuiltEachSecond) {
    e2e::Clock clock(display, user,
                     [] {
                         auto env = fakeTime("@2026-12-17 10:10:28");
                         env["LANG"] = "ru_RU.UTF-8";
                         return env;
                     }(),
                     {kFakeTime});
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    const std::string first = hoverForToolTip(clock);
    ASSERT_FALSE(first.empty()) << "no tool tip shown";
    // "17 декабря 2026 г. 10:1m:ss"
    auto isLongDateAndTime = [](const std::string& text) {
        const std::string date = "17 декабря 2026 г. 10:1";
        return text.size() == date.size() + 4 && text.rfind(date, 0) == 0 && std::isdigit(text[date.size()]) &&
               text[date.size() + 1] == ':' && std::isdigit(text[date.size() + 2]) &&
               std::isdigit(text[date.size() + 3]);
    };
    EXPECT_TRUE(isLongDateAndTime(first)) << first;
    std::string later;
    EXPECT_TRUE(e2e::eventually([&] { return (later = shownToolTip(clock)) != first; }, 3s))
        << "the text did not change: " << first;
    EXPECT_TRUE(isLongDateAndTime(later)) << later;
    closeWithEsc(clock);
}

// ---- Characters in the working directory ----

// A strip of frames, each filled with its own colour on a key-coloured border.
e2e::Bitmap stripOfColours(int width, int height, int frames) {
    e2e::Bitmap strip{width, height, {}};
    const int frameWidth = width / frames;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int frame = x / frameWidth, fx = x % frameWidth;
            const bool border = y < 2 || y >= height - 2 || fx < 2 || fx >= frameWidth - 2 || frame >= frames;
            strip.pixels.push_back(border ? e2e::Rgb{255, 0, 255}
                                          : e2e::Rgb{40 * frame + 20, 200 - 30 * frame, 90 + frame});
        }
    return strip;
}

TEST_F(RunningClock, SavedCharacterFromTheWorkingDirectoryIsShownCentredAndSavedByItsName) {
    e2e::writeBmp(user.work() + "/pCat05.bmp", stripOfColours(400, 120, 5));
    user.writeSettings("[Settings]\nPerson=cat\n");
    e2e::Clock clock(display, user);
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    run("sleep 0.5");
    const e2e::Picture picture = clockPicture(clock);
    auto isCatColour = [](e2e::Rgb c) {
        for (int frame = 0; frame < 5; ++frame)
            if (c == e2e::Rgb{40 * frame + 20, 200 - 30 * frame, 90 + frame}) return true;
        return false;
    };
    // An 80 x 120 frame centred in 150 x 150 covers x 35..114 and y 15..134.
    EXPECT_TRUE(isCatColour(picture.at(38, 18)));
    EXPECT_TRUE(isCatColour(picture.at(111, 131)));
    EXPECT_FALSE(isCatColour(picture.at(33, 70)));
    EXPECT_FALSE(isCatColour(picture.at(117, 70)));
    closeWithEsc(clock);
    EXPECT_EQ(user.settings().at("Person"), "Cat");
}

TEST_F(RunningClock, FilesOutsideTheNamingRuleAndBrokenFilesFallBackToPumpkinetteSilently) {
    e2e::writeBmp(user.work() + "/pCat00.bmp", stripOfColours(80, 120, 1));
    e2e::writeBmp(user.work() + "/pCat5.bmp", stripOfColours(80, 120, 1));
    std::filesystem::create_directory(user.work() + "/pDir05.bmp");
    std::ofstream(user.work() + "/pBad02.bmp") << "BM this is not a bitmap";
    for (const char* person : {"Cat", "Dir", "Bad"}) {
        user.writeSettings(std::string("[Settings]\nPerson=") + person + "\n");
        e2e::Clock clock(display, user);
        ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
        run("sleep 0.5");
        const std::string windows = display.x(e2e::SearchOwnWindows(clock.pid()));
        EXPECT_EQ(std::count(windows.begin(), windows.end(), '\n'), 1) << "no message box for " << person;
        const e2e::Bitmap pumpkinette = e2e::readBmp(kSource + "/res/bitmap129.bmp");
        const e2e::Picture picture = clockPicture(clock);
        int matched = 0, checked = 0;
        for (int y = 25; y < 60; ++y)
            for (int x = 37; x < 112; ++x) {
                const e2e::Rgb frame0 = pumpkinette.at(x - 37, y - 25), frame1 = pumpkinette.at(x - 37 + 75, y - 25);
                // The hands cross her head at some times of day.
                if (frame0 == pumpkinette.at(0, 0) || frame1 == pumpkinette.at(0, 0) || isHand(picture.at(x, y)))
                    continue;
                ++checked;
                matched += picture.at(x, y) == frame0 || picture.at(x, y) == frame1;
            }
        EXPECT_GE(matched, checked * 9 / 10) << person << ": Pumpkinette at (37,25)";
        closeWithEsc(clock);
        EXPECT_EQ(user.settings().at("Person"), "") << person;
    }
}

// With two clocks on one display each is found by its own process, not by the
// name they share.
TEST_F(RunningClock, TwoClocksOnOneDisplayAreEachFoundByTheirOwnProcess) {
    e2e::Clock first(display, user);
    ASSERT_NE(first.waitForWindow(), 0u) << first.output();
    e2e::Clock second(display, user);
    ASSERT_NE(second.waitForWindow(), 0u) << second.output();
    EXPECT_NE(first.window(), second.window());
    for (const e2e::Clock* clock : {&first, &second})
        EXPECT_NE(clock->property("_NET_WM_PID").find("= " + std::to_string(clock->pid())), std::string::npos)
            << clock->property("_NET_WM_PID");
}

// ---- Closing ----

TEST_F(RunningClock, EscSavesStopsAndExitsWithinASecond) {
    e2e::Clock clock(display, user);
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    run("sleep 1");
    const e2e::Geometry g = clock.geometry();
    display.x("xdotool mousemove " + std::to_string(g.x + 75) + " " + std::to_string(g.y + 75) + " click 1");
    run("sleep 0.3");
    const auto pressed = std::chrono::steady_clock::now();
    display.x("xdotool key Escape");
    const auto code = clock.waitForExit(5s);
    const auto took = std::chrono::steady_clock::now() - pressed;
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << clock.output();
    EXPECT_LT(took, 1s);
    EXPECT_EQ(user.settings().at("Sound"), "1");
    EXPECT_EQ(clock.output().find("ERROR"), std::string::npos) << clock.output();
}

}  // namespace
