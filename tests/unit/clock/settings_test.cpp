// The settings store: the two readers over the real settings file, the start-up
// position rules and the close path's writes.
#include "clock/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "clock/clock_dialog.h"
#include "clock/start_place.h"
#include "platform/kernel_testing.h"
#include "platform/user_testing.h"
#include "tests/support/case_names.h"
#include "tests/support/files.h"
#include "tests/support/test_support.h"

namespace {

using test_support::ConfigHome;
using test_support::PrintTo;

struct IntCase {
    const char* name;
    const char* fileContents;  // nullptr: no settings file at all
    int defaultValue;
    int expected;
};

class ReadProfileIntCases : public ::testing::TestWithParam<IntCase> {};

TEST_P(ReadProfileIntCases, ReadsTheStoredNumberOrTheDefault) {
    ConfigHome home;
    const IntCase& c = GetParam();
    if (c.fileContents) home.writeSettings(c.fileContents);
    EXPECT_EQ(ReadProfileInt("Settings", "X", c.defaultValue), c.expected);
    // The file test matters for the case without contents: there, reading must not leave a
    // settings file behind.
    EXPECT_FALSE(std::filesystem::exists(home.settingsPath()) && !c.fileContents) << "a reader created the file";
}

// The whole text has to be a number: blanks and a plus in front are accepted, anything after the
// digits gives the default. Three numbers also count as missing: -1 and both ends of the 32-bit
// range, so 2147483647 gives the default while 2147483646 is kept. Values of another type, such as
// dword or hex(2), give the default as well.
INSTANTIATE_TEST_SUITE_P(
    Settings, ReadProfileIntCases,
    ::testing::Values(
        IntCase{"FirstStart", nullptr, -1, -1}, IntCase{"NoSection", "[Other]\nX=5\n", -1, -1},
        IntCase{"NoValue", "[Settings]\nY=5\n", 3, 3}, IntCase{"LeadingSpace", "[Settings]\nX= 100\n", -1, 100},
        IntCase{"LeadingTabAndPlus", "[Settings]\nX=\t+42\n", -1, 42},
        IntCase{"TrailingLetters", "[Settings]\nX=100abc\n", -1, -1},
        IntCase{"TrailingSpace", "[Settings]\nX=100 \n", 9, 9}, IntCase{"Hexadecimal", "[Settings]\nX=0x10\n", -1, -1},
        IntCase{"LoneMinus", "[Settings]\nX=-\n", -1, -1}, IntCase{"Empty", "[Settings]\nX=\n", 8, 8},
        IntCase{"MinusOneMeansMissing", "[Settings]\nX=-1\n", 7, 7}, IntCase{"Negative", "[Settings]\nX=-5\n", -1, -5},
        IntCase{"Zero", "[Settings]\nX=0\n", 1, 0}, IntCase{"Largest32Bit", "[Settings]\nX=2147483647\n", 1, 1},
        IntCase{"Smallest32Bit", "[Settings]\nX=-2147483648\n", 1, 1},
        IntCase{"OutOfRange", "[Settings]\nX=9999999999\n", 1, 1},
        IntCase{"JustInRange", "[Settings]\nX=2147483646\n", 1, 2147483646},
        IntCase{"NotText", "[Settings]\nX=dword:00000064\n", 4, 4},
        IntCase{"ExpandableText", "[Settings]\nX=hex(2):31,00\n", 4, 4},
        IntCase{"QuotedText", "[Settings]\nX=\"12\"\n", 4, 12}, IntCase{"LastLineWins", "[Settings]\nX=1\nX=2\n", 4, 2},
        IntCase{"Garbage", "\x01\x02\xff[Settings\nX\n==\n[Settings]\nX=\xff\n", 6, 6}),
    [](const auto& info) { return info.param.name; });

TEST(ReadProfileString, ReturnsTheTextUpToItsEndOrTheDefault) {
    ConfigHome home;
    EXPECT_EQ(ReadProfileString("Settings", "Person", "none"), CString("none"));
    // Plain hex is binary data, while hex(1) is text written as bytes: 41 is A and 42 is B.
    home.writeSettings("[Settings]\nPerson=Cat\nEmpty=\nBinary=hex:41,42\nNul=hex(1):41,00,42,00\nRaw=hex(1):41,42\n");
    EXPECT_EQ(ReadProfileString("Settings", "Person", ""), CString("Cat"));
    // A value that is present but empty is returned as it is. The number reader differs here: it
    // answers an empty value with the default.
    EXPECT_EQ(ReadProfileString("Settings", "Empty", "x"), CString(""));
    EXPECT_EQ(ReadProfileString("Settings", "Missing", "x"), CString("x"));
    EXPECT_EQ(ReadProfileString("Settings", "Binary", "x"), CString("x")) << "only REG_SZ is read";
    EXPECT_EQ(ReadProfileString("Settings", "Nul", "x"), CString("A")) << "text ends at the first NUL";
    EXPECT_EQ(ReadProfileString("Settings", "Raw", "x"), CString("AB")) << "text without a NUL is taken whole";
}

// The close path's four values land together or not at all.
TEST(WriteProfileString, AWriterKilledBetweenTheValuesLeavesThePreviousSetWhole) {
    ConfigHome home;
    const std::string previous = "[Settings]\nX=1\nY=1\nPerson=Cat\nSound=1\n";
    home.writeSettings(previous);
    // Stops at three, because the kill has to fall before the fourth value. The previous text must
    // survive each round, so the next one starts from the same file.
    for (int written = 1; written < 4; ++written) {
        // The child works on its own copy of the application and dies by SIGKILL, so no destructor
        // or exit handler can write the values it holds, and the test process lives on.
        const pid_t child = ::fork();
        if (child == 0) {
            const char* names[] = {"X", "Y", "Person", "Sound"};
            for (int i = 0; i < written; ++i) test_support::app().WriteProfileString("Settings", names[i], "2");
            ::raise(SIGKILL);
        }
        ::waitpid(child, nullptr, 0);
        EXPECT_EQ(home.readSettings(), previous) << written << " values written";
    }
    for (const char* name : {"X", "Y", "Person", "Sound"})
        test_support::app().WriteProfileString("Settings", name, "2");
    // The values reach the file together with this call. Each is 2, which cannot be mistaken for a
    // value of the previous set.
    test_support::app().FlushProfile();
    EXPECT_EQ(home.readSettings(), "[Settings]\nX=2\nY=2\nPerson=2\nSound=2\n");
}

// The whole window life in-process: start-up reads, close path writes.
class ClockDialogSettings : public ::testing::Test {
protected:
    void SetUp() override { platform::testing::StartGuiForTests(); }

    // Runs the clock window until Esc; returns its place on screen at the close.
    RECT runAndClose(int* soundOn = nullptr) {
        // DoModal blocks until the window closes, so the work is queued before it and runs inside
        // its message loop, when the window exists.
        ClockDialog dialog;
        RECT rect{};
        platform::testing::RunSoon([&] {
            // The place and the sound value are read before Esc, because the window is gone once
            // DoModal returns.
            dialog.GetWindowRect(&rect);
            if (soundOn) *soundOn = dialog.m_soundOn.load();
            MSG escape{dialog.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
            // Esc is handed straight to the dialog instead of being posted, so the close does not
            // depend on which window has the focus.
            dialog.PreTranslateMessage(&escape);
        });
        dialog.DoModal();
        return rect;
    }
};

TEST_F(ClockDialogSettings, FirstStartSitsTopRightAndTheCloseWritesTheFourValuesInOrder) {
    ConfigHome home;
    // Starts at -1, so that a callback that did not run cannot pass for sound switched on.
    int soundOn = -1;
    const RECT rect = runAndClose(&soundOn);
    const int width = GetSystemMetrics(SM_CXFULLSCREEN);
    // 154 is the clock's width of 150 plus a margin of 4: on a screen 1280 wide the left edge is
    // at 1126.
    EXPECT_EQ(rect.left, width - 154);
    EXPECT_EQ(rect.top, 4);
    EXPECT_EQ(rect.right - rect.left, 150);
    EXPECT_EQ(rect.bottom - rect.top, 150);
    EXPECT_EQ(soundOn, 1);
    // The file is compared as a whole, which fixes the order of the values and shows that nothing
    // else is written.
    EXPECT_EQ(home.readSettings(), "[Settings]\nX=" + std::to_string(width - 154) + "\nY=4\nPerson=\nSound=1\n");
}

// A place is kept while its corner lies at least 10 pixels inside the work area
// (the offscreen screen has no panels: the work area is the screen); an X out
// of range becomes the default's, a Y out of range 4.
TEST_F(ClockDialogSettings, ASavedPlaceWithTenPixelsInsideIsKeptAndOneMoreIsReplaced) {
    const int width = GetSystemMetrics(SM_CXFULLSCREEN);
    const int height = GetSystemMetrics(SM_CYFULLSCREEN);
    // Each coordinate is judged by itself: with X = width - 9 and Y = 200, X is replaced and 200
    // stays. 2147483646 is the largest number the reader lets through, so it reaches the position
    // rule.
    struct Case {
        int x, y, expectedX, expectedY;
    } cases[] = {
        {width - 75, height - 75, width - 75, height - 75},
        {width - 10, height - 10, width - 10, height - 10},
        {width - 9, 200, width - 154, 200},
        {100, height - 9, 100, 4},
        {width - 9, height - 9, width - 154, 4},
        {2147483646, 2147483646, width - 154, 4},
        {0, 0, 0, 0},
        {-5, -5, width - 154, 4},
        {100, -1, 100, 4},
    };
    for (const Case& c : cases) {
        // A new settings directory for each case, so that the place saved at one close is not read
        // by the next start.
        ConfigHome home;
        home.writeSettings("[Settings]\nX=" + std::to_string(c.x) + "\nY=" + std::to_string(c.y) + "\n");
        const RECT rect = runAndClose();
        EXPECT_EQ(rect.left, c.expectedX) << "X=" << c.x << " Y=" << c.y;
        EXPECT_EQ(rect.top, c.expectedY) << "X=" << c.x << " Y=" << c.y;
        const std::string saved = home.readSettings();
        // The line end belongs to the search: without it X=100 would also be found in X=1000.
        EXPECT_NE(saved.find("X=" + std::to_string(c.expectedX) + "\n"), std::string::npos) << saved;
    }
}

// On several monitors the place is judged on the one that holds it.
TEST(StartPlace, IsJudgedOnTheMonitorThatHoldsItAndReplacedOnThatMonitor) {
    // Work areas in desktop coordinates, the primary first; right and bottom are one past the last
    // pixel. A monitor to the left of the primary or above it has negative coordinates.
    const RECT primary{0, 0, 1280, 1024};
    const std::vector<RECT> right{primary, {1280, 0, 2560, 1024}};
    const std::vector<RECT> left{primary, {-1920, 0, 0, 1080}};
    const std::vector<RECT> above{primary, {0, -1080, 1920, 0}};
    const std::vector<RECT> topPanel{{0, 32, 1280, 1024}};
    const std::nullopt_t none = std::nullopt;
    // The monitors are held by reference, so the lists above have to outlive the table.
    const struct {
        const char* name;
        const std::vector<RECT>& monitors;
        std::optional<int> x, y;
        LONG expectedX, expectedY;
    } cases[] = {
        {"on the second monitor", right, 1500, 100, 1500, 100},
        {"10 pixels inside the second monitor", right, 2550, 1014, 2550, 1014},
        {"one more: the default X on the primary", right, 2551, 100, 1126, 100},
        {"Y below both: 4 below the top", right, 1500, 5000, 1500, 4},
        {"on a monitor left of the primary", left, -1800, 1000, -1800, 1000},
        {"Y only the left monitor's rows hold", left, -1800, 1060, -1800, 1060},
        {"Y beyond the left monitor", left, -1800, 2000, -1800, 4},
        {"nothing saved", left, none, none, 1126, 4},
        {"on a wider monitor above", above, 1500, -500, 1500, -500},
        {"X both hold, Y the upper's", above, 500, -500, 500, -500},
        {"X only the upper holds: Y on the upper", above, 1500, 2000, 1500, -1076},
        {"a top panel: nothing saved", topPanel, none, none, 1126, 36},
        {"a top panel: Y under it", topPanel, 100, 10, 100, 36},
    };
    for (const auto& c : cases) {
        // 150 is the clock's width. On the second monitor X may go up to 2560 - 10 = 2550, so 2551
        // falls back to 1280 - 150 - 4 = 1126 on the primary. A replaced Y is 4 below the top of
        // the work area in question: -1080 + 4 = -1076 on the upper monitor, 32 + 4 = 36 under the
        // panel.
        const POINT place = StartPlace(c.x, c.y, 150, c.monitors);
        EXPECT_EQ(place.x, c.expectedX) << c.name;
        EXPECT_EQ(place.y, c.expectedY) << c.name;
    }
}

// Without string 57344 the application is named after the executable, and so
// is the settings file.
class UnnamedApp : public CWinApp {
public:
    UnnamedApp() : CWinApp(nullptr) {
        AfxWinInit();
        // The key becomes the directory of the settings file, as the path read in the test below
        // shows.
        SetRegistryKey("Quenbrak");
    }
};

TEST_F(ClockDialogSettings, WithoutTheApplicationNameTheSettingsFileIsNamedAfterTheExecutable) {
    ConfigHome home;
    // The string has to be missing before the application object is made, because that is when the
    // name is looked for.
    platform::testing::OverrideString(57344, std::nullopt);
    {
        // The dialog is declared after the application and so destroyed before it. The block
        // closes both before the file is read.
        UnnamedApp app;
        ClockDialog dialog;
        platform::testing::RunSoon([&] {
            MSG escape{dialog.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
            dialog.PreTranslateMessage(&escape);
        });
        dialog.DoModal();
    }
    platform::testing::ClearResourceOverrides();
    // The test executable is called velomire_tests, and the file takes that name.
    const std::string contents = test_support::readFile(home.dir() + "/Quenbrak/velomire_tests.conf");
    EXPECT_NE(contents.find("X="), std::string::npos) << contents;
    EXPECT_NE(contents.find("Sound=1"), std::string::npos) << contents;
    // The usual settings file must not appear beside the one named after the executable.
    EXPECT_FALSE(std::filesystem::exists(home.settingsPath()));
}

TEST_F(ClockDialogSettings, SoundValueIsKeptAndWrittenBackUnchanged) {
    // The default is 1, and the reader's rules decide when it applies: -1, 2147483647, a number
    // out of range and plain text all count as missing. Any other number is kept, so 7 stays 7 and
    // is not turned into 1.
    struct Case {
        const char* stored;
        int expected;
    } cases[] = {{"-1", 1}, {"0", 0}, {"7", 7}, {"2147483647", 1}, {"9999999999", 1}, {"on", 1}};
    for (const Case& c : cases) {
        ConfigHome home;
        home.writeSettings(std::string("[Settings]\nSound=") + c.stored + "\n");
        // -100 is not an expected value in the table, so a callback that did not run would show up
        // as a failure.
        int soundOn = -100;
        runAndClose(&soundOn);
        EXPECT_EQ(soundOn, c.expected) << "Sound=" << c.stored;
        const std::string saved = home.readSettings();
        // The line ends on both sides make the search match the whole line, so Sound=7 is not
        // found in Sound=70.
        EXPECT_NE(saved.find("\nSound=" + std::to_string(c.expected) + "\n"), std::string::npos) << saved;
    }
}

}  // namespace
