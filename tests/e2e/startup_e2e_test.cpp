// The clock's start-up as a user meets it: the failures that end it with a
// message and nothing written, and a clock whose resources lack its name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "clock_fixture.h"

using namespace std::chrono_literals;
using e2e::run;

namespace {

using RunningClock = e2e::ClockTest;

// ---- Start-up failures ----

struct StartupFailure {
    const char* name;
    // Goes as it stands into the environment variable VELOMIRE_TEST_FAULTS; a comma joins several
    // faults, as in the last test of this file.
    const char* fault;
    // Expected on the line straight after the box's heading, so the two are searched for as one
    // string.
    const char* message;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of three pointers.
void PrintTo(const StartupFailure& failure, std::ostream* out) { *out << failure.name; }

class StartupFailures : public RunningClock, public ::testing::WithParamInterface<StartupFailure> {};

// The box has to be read before it is dismissed: the clipboard's text comes from the running
// program, and Return then lets it end.
TEST_P(StartupFailures, ShowTheirMessageEndTheProgramAndWriteNothing) {
#ifndef VELOMIRE_TEST_FAULTS
    // GTEST_SKIP returns from the test, so nothing below runs. The macro tested here is set when
    // the tests are built; the environment variable of the same name is set for each clock.
    GTEST_SKIP() << "the program is built without fault injection";
#endif
    e2e::Clock clock(display, user, {{"VELOMIRE_TEST_FAULTS", GetParam().fault}});
    std::string box;
    ASSERT_TRUE(e2e::eventually(
        [&] {
            box = display.x(e2e::SearchOwnWindows(clock.pid()) + " --name '^Velomire$' 2>/dev/null");
            return !box.empty();
        },
        10s))
        << clock.output();
    // The search prints one window id per line and the commands below take a single one. Without a
    // newline find gives npos, and the whole string stays.
    box = box.substr(0, box.find('\n'));
    const e2e::Geometry g = [&] {
        e2e::Geometry geometry;
        const std::string info = display.x("xwininfo -id " + box);
        // Skips the six characters of the label; atoi then passes over the blanks and stops at the
        // line's end, so "Width: 320" gives 320.
        geometry.width = std::atoi(info.c_str() + info.find("Width:") + 6);
        return geometry;
    }();
    EXPECT_NE(g.width, 150) << "the clock window itself never shows";
    // The box copies its caption and text on Ctrl+C.
    display.x("xdotool windowactivate --sync " + box + " key ctrl+c");
    std::string copied;
    // The copy reaches the clipboard some time after the key press, so it is polled for. A timeout
    // isn't checked here: copied is then empty and the expectations below fail.
    e2e::eventually([&] { return !(copied = display.x("xclip -o -selection clipboard 2>/dev/null")).empty(); });
    EXPECT_NE(copied.find("Velomire"), std::string::npos) << copied;
    EXPECT_NE(copied.find(std::string("Ошибка запуска Velomire\n") + GetParam().message), std::string::npos) << copied;
    display.x("xdotool windowactivate --sync " + box + " key Return");
    const auto code = clock.waitForExit(5s);
    ASSERT_TRUE(code.has_value());
    // A failure told in a box still ends with 0, unlike the screen of too few colours, which ends
    // with 1.
    EXPECT_EQ(*code, 0);
    EXPECT_FALSE(std::filesystem::exists(user.settingsPath())) << "no setting is written";
}

// The last argument makes each case's name the end of its test's name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Clock, StartupFailures,
    ::testing::Values(
        StartupFailure{"WithoutDirectDraw", "no-directdraw", "Не могу инициализировать систему DirectDraw 3.x"},
        StartupFailure{"WithoutTheCharacter", "missing-resource=BITMAP/129", "Не могу загрузить изображение персонажа"},
        StartupFailure{"WithABrokenFace", "broken-resource=BITMAP/130", "Не могу загрузить изображение циферблата"},
        StartupFailure{"WithoutRoomForTheHands", "offscreen-surfaces=3",
                       "Не могу создать изображение стрелок циферблата"}),
    [](const ::testing::TestParamInfo<StartupFailure>& info) { return std::string(info.param.name); });

// ---- Without the application's name ----

// Without string 57344 the program takes its file's name ("velomire") for its
// settings file and its message boxes, and the window's title, loaded from that
// string, is empty: also the UTF-8 one, which Qt would fill with the program's
// name.
TEST_F(RunningClock, WithoutItsNameTheClockHasNoTitleAndKeepsItsSettingsUnderItsFileName) {
#ifndef VELOMIRE_TEST_FAULTS
    GTEST_SKIP() << "the program is built without fault injection";
#endif
    e2e::Clock clock(display, user, {{"VELOMIRE_TEST_FAULTS", "missing-resource=STRING/57344"}});
    ASSERT_NE(clock.waitForWindow(30s, ""), 0u) << clock.output();
    // Comparing the whole output tells a title that is set but empty from a property that is
    // absent.
    EXPECT_EQ(clock.property("WM_NAME"), "WM_NAME(STRING) = \n");
    EXPECT_EQ(clock.property("_NET_WM_NAME"), "_NET_WM_NAME(UTF8_STRING) = \n");
    run("sleep 0.5");
    closeWithEsc(clock);
    const std::string contents = e2e::readFile(user.config() + "/Quenbrak/velomire.conf");
    // The newlines on both sides make this match a whole line, not part of a longer key or value.
    EXPECT_NE(contents.find("\nSound=1\n"), std::string::npos) << contents;
    EXPECT_FALSE(std::filesystem::exists(user.settingsPath()));
}

TEST_F(RunningClock, WithoutItsNameAStartUpErrorIsCaptionedWithItsFileName) {
#ifndef VELOMIRE_TEST_FAULTS
    GTEST_SKIP() << "the program is built without fault injection";
#endif
    // Two faults at once: the first takes the name away, the second brings up the box whose
    // caption is tested.
    e2e::Clock clock(display, user, {{"VELOMIRE_TEST_FAULTS", "missing-resource=STRING/57344,no-directdraw"}});
    std::string box;
    ASSERT_TRUE(e2e::eventually(
        [&] { return !(box = display.x(e2e::SearchOwnWindows(clock.pid()) + " --name '^velomire$'")).empty(); }, 10s))
        << clock.output();
    display.x("xdotool windowactivate --sync " + box.substr(0, box.find('\n')) + " key Return");
    const auto code = clock.waitForExit(5s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

}  // namespace
