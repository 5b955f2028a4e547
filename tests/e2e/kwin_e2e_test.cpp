// The clock on KDE Plasma's compositor, KWin 5.27, natively: an overlay of
// the layer shell, driven with KDE's fake input (a mouse's relative motion, a
// tablet's absolute place, a finger, keys) and looked at in KWin's own
// screenshots. One KWin serves each group of tests, a fresh clock each test.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "clock_fixture.h"
#include "kwin.h"
#include "overlay_checks.h"

using namespace std::chrono_literals;

namespace {

using Place = std::pair<std::string, std::string>;

bool isBackground(e2e::Rgb c) { return c == e2e::KWin::kBackground; }

// How a drag reaches the compositor: a mouse's relative motion, the absolute
// place a pen tablet or a virtual machine's pointer reports, or a finger.
enum class Device { Mouse, Tablet, Finger };

std::string CaseName(Device device) {
    switch (device) {
    case Device::Mouse: return "AMouse";
    case Device::Tablet: return "ATablet";
    case Device::Finger: return "AFinger";
    }
    return "";
}
void PrintTo(Device device, std::ostream* out) { *out << CaseName(device); }

// A pointer, a keyboard and a touch screen of the tests' own on KWin's seat.
class FakeInput : public e2e::InputClient {
public:
    explicit FakeInput(const e2e::KWin& kwin) : InputClient(kwin.asClient(VELOMIRE_TEST_FAKE_INPUT)) {}

    void clickAt(int x, int y, const std::string& button = "left") {
        (*this)(at("move", x, y));
        (*this)("click " + button);
    }

    // A press at x, y, a move by dx, dy in twenty steps, and the release.
    void drag(Device device, int x, int y, int dx, int dy) {
        const bool finger = device == Device::Finger;
        // A first touch, away from the clock, makes the seat's touch screen
        // known to it, as one that was always there is.
        if (finger) (*this)("touch down 1200 1000"), (*this)("touch up");
        if (!finger) (*this)(at("move", x, y));
        (*this)(finger ? at("touch down", x, y) : "press left", 100ms);
        for (int step = 1; step <= 20; ++step) {
            const int tx = x + dx * step / 20, ty = y + dy * step / 20;
            const int px = x + dx * (step - 1) / 20, py = y + dy * (step - 1) / 20;
            if (device == Device::Mouse)
                (*this)(at("by", tx - px, ty - py), 30ms);
            else
                (*this)(at(finger ? "touch move" : "move", tx, ty), 30ms);
        }
        (*this)(finger ? "touch up" : "release left");
    }

    void keys(std::initializer_list<const char*> names) {
        for (const char* name : names) (*this)(std::string("key ") + name, 100ms);
    }

private:
    static std::string at(const std::string& command, int x, int y) {
        return command + " " + std::to_string(x) + " " + std::to_string(y);
    }
};

// A KWin for the test suite; a fresh user and clock each test, on desktop 1.
class OnKWin : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        try {
            kwin = std::make_unique<e2e::KWin>();
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    static void TearDownTestSuite() { kwin.reset(); }

    void SetUp() override {
        ASSERT_TRUE(kwin) << failure;
        kwin->showDesktop(1);
        xwayland.emplace(e2e::ExistingServer{kwin->xDisplay()});
    }

    inline static std::unique_ptr<e2e::KWin> kwin;
    inline static std::string failure;
    std::optional<e2e::Display> xwayland;
    e2e::User user;
    std::optional<e2e::Clock> clock;

    // Where the clock shows whole and round, and nothing else, once it does;
    // `shot` is the last picture taken.
    std::optional<e2e::Geometry> roundAt(std::optional<e2e::Picture>& shot) {
        std::optional<e2e::Geometry> at;
        const bool round = e2e::eventually(
            [&] {
                shot = kwin->capture();
                at = e2e::shownAt(*shot, isBackground);
                if (!at || at->width != 150 || at->height != 150) return false;
                const auto [checked, matched] = e2e::backgroundOutsideTheCircle(*shot, *at, isBackground);
                return matched == checked;
            },
            15s);
        return round ? at : std::nullopt;
    }

    void startClockAt(int x, int y, int sound = 0) {
        user.writeSettings(e2e::settingsAt(x, y, sound));
        clock.emplace(*xwayland, user, kwin->clientEnvironment());
    }

    // The clock at 300,200; whether it shows round there.
    bool startRoundClock() {
        startClockAt(300, 200);
        std::optional<e2e::Picture> shot;
        const bool round = roundAt(shot).has_value();
        EXPECT_TRUE(round) << clock->output() << kwin->log();
        return round;
    }

    bool shownAt(int x, int y) { return !isBackground(kwin->capture().at(x, y)); }
    // Right of the clock at 300,200, where its menu opens at a press at 375,275.
    bool menuShown() { return shownAt(500, 300); }
    // Right of the menu, by the characters' row.
    bool submenuShown() { return shownAt(650, 380); }
    bool aboutPanelShown() { return shownAt(828, 568); }

    bool openMenu(FakeInput& input) {
        input.clickAt(375, 275, "right");
        return e2e::eventually([&] { return menuShown(); }, 10s);
    }

    // By the menu's second row, with the clock at 300,200.
    bool openAboutBox(FakeInput& input) {
        if (!openMenu(input)) return false;
        input("move 453 317");
        input.clickAt(455, 317);
        return e2e::eventually([&] { return aboutPanelShown(); }, 10s);
    }
};

// The clock is no window a task bar lists: KWin's own list has it as its
// overlay, skipped by the task bar, the window switcher and the pager, and on
// every desktop. It stays above a
// window as large as the screen, and in sight on the other desktop.
TEST_F(OnKWin, TheClockIsAnOverlayAtItsSavedPlaceRoundAboveWindowsOnEveryDesktopAndInNoTaskBar) {
    startClockAt(300, 200);
    std::optional<e2e::Picture> alone;
    const std::optional<e2e::Geometry> at = roundAt(alone);
    ASSERT_TRUE(at.has_value()) << clock->output() << kwin->log();
    alone->save(user.root() + "/../velomire-kde-clock.png");
    EXPECT_EQ(at->x, 300);
    EXPECT_EQ(at->y, 200);
    const std::string windows = kwin->windows();
    EXPECT_NE(windows.find("\t\tskipTaskbar skipSwitcher skipPager onAllDesktops\t300,200 150x150"), std::string::npos)
        << windows;

    const pid_t window =
        e2e::spawn({"sh", "-c", kwin->asClient("weston-fullscreen -w 1280 -h 1024")}, {}, user.root(), "");
    std::optional<e2e::Picture> covered;
    EXPECT_TRUE(e2e::eventually(
        [&] {
            covered = kwin->capture();
            return !isBackground(covered->at(1000, 800)) &&
                   e2e::sameInsideTheCircle(*alone, *covered, *at) > e2e::kInsideTheCircle * 9 / 10;
        },
        10s))
        << "the clock under the window: " << kwin->windows();
    covered->save(user.root() + "/../velomire-kde-above.png");

    kwin->showDesktop(2);
    EXPECT_TRUE(e2e::eventually(
        [&] {
            const e2e::Picture elsewhere = kwin->capture();
            return isBackground(elsewhere.at(1000, 800)) &&
                   e2e::sameInsideTheCircle(*alone, elsewhere, *at) > e2e::kInsideTheCircle * 9 / 10;
        },
        10s))
        << "the clock not on the other desktop";
    e2e::stop(window);
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"300", "200"}));
}

// The menu is a popup of the overlay: it opens at the right press, a left
// click on an item chooses it, and a press on the desktop closes it with
// nothing chosen.
TEST_F(OnKWin, TheMenuOpensAtTheRightPressALeftClickChoosesAndAPressElsewhereDismisses) {
    ASSERT_TRUE(startRoundClock());
    FakeInput input(*kwin);
    ASSERT_TRUE(openMenu(input)) << "no menu at the press";
    input("move 900 700");
    kwin->capture().save(user.root() + "/../velomire-kde-menu.png");
    input.clickAt(900, 700);
    EXPECT_TRUE(e2e::eventually([&] { return !menuShown(); }, 10s)) << "the press elsewhere left the menu open";

    ASSERT_TRUE(openMenu(input)) << "no menu the second time";
    // The sound item, the sixth row.
    input("move 453 390");
    input.clickAt(455, 390);
    EXPECT_TRUE(e2e::eventually([&] { return !menuShown(); }, 10s)) << "the menu stayed open";
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"300", "200"}));
    EXPECT_EQ(user.settings().at("Sound"), "1");
}

// KWin gives the keyboard to the popups and takes it back from a closed one:
// Esc and Left still close one level at a time, as on X11.
TEST_F(OnKWin, TheMenusKeysMoveOpenAndCloseOneLevelAtATimeAndChoose) {
    ASSERT_TRUE(startRoundClock());
    FakeInput input(*kwin);
    ASSERT_TRUE(openMenu(input)) << "no menu at the press";
    for (const char* closing : {"Escape", "Left"}) {
        input.keys({"Home", "Down", "Down", "Down", "Right"});
        ASSERT_TRUE(e2e::eventually([&] { return submenuShown(); }, 5s)) << "Right opened no submenu";
        input.keys({closing});
        EXPECT_TRUE(e2e::eventually([&] { return !submenuShown() && menuShown(); }, 5s))
            << closing << " did not close the submenu alone";
    }
    input.keys({"Escape"});
    EXPECT_TRUE(e2e::eventually([&] { return !menuShown(); }, 5s)) << "Esc left the menu";

    ASSERT_TRUE(openMenu(input)) << "no menu the second time";
    // The sound item.
    input.keys({"Down", "Down", "Down", "Down", "Down", "Return"});
    EXPECT_TRUE(e2e::eventually([&] { return !menuShown(); }, 5s)) << "Enter left the menu open";
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"300", "200"}));
    EXPECT_EQ(user.settings().at("Sound"), "1");
}

// The menu's move follows the arrows, 8 pixels a step, Enter keeps the place,
// and nothing is said on the way.
TEST_F(OnKWin, TheMenusMoveFollowsTheArrowsAndEnterKeepsThePlaceWithoutAWarning) {
    ASSERT_TRUE(startRoundClock());
    FakeInput input(*kwin);
    ASSERT_TRUE(openMenu(input)) << "no menu at the press";
    // The move item, the seventh.
    input.keys({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});
    input.keys({"Right", "Right", "Right", "Down", "Down", "Return"});
    std::optional<e2e::Picture> shot;
    const std::optional<e2e::Geometry> at = roundAt(shot);
    ASSERT_TRUE(at.has_value()) << clock->output();
    EXPECT_EQ(at->x, 324);
    EXPECT_EQ(at->y, 216);
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"324", "216"}));
    EXPECT_EQ(clock->output(), "");
}

TEST_F(OnKWin, TheToolTipShowsBelowTheRestingPointerAndGoesWhenItLeaves) {
    ASSERT_TRUE(startRoundClock());
    // Right of the circle, a little below the pointer, light as tool tips are.
    const auto tipShown = [&] {
        const e2e::Picture now = kwin->capture();
        for (int y = 295; y < 335; ++y)
            for (int x = 455; x < 480; ++x)
                if (const e2e::Rgb c = now.at(x, y); c.r > 200 && c.g > 200 && c.b > 180) return true;
        return false;
    };
    FakeInput input(*kwin);
    input("move 370 270");
    input("move 375 275");
    ASSERT_TRUE(e2e::eventually(tipShown, 5s)) << "no tool tip: " << clock->output();
    input("move 900 700");
    EXPECT_TRUE(e2e::eventually([&] { return !tipShown(); }, 5s)) << "the tip stayed";
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"300", "200"}));
}

// The About box is an overlay of its own with its shape (the desktop at its
// lower left corner), and a click on it closes it.
TEST_F(OnKWin, TheAboutBoxShowsShapedAndAClickClosesIt) {
    ASSERT_TRUE(startRoundClock());
    FakeInput input(*kwin);
    const bool opened = openAboutBox(input);
    const e2e::Picture about = kwin->capture();
    about.save(user.root() + "/../velomire-kde-about.png");
    ASSERT_TRUE(opened) << "no About box: " << clock->output();
    EXPECT_TRUE(isBackground(about.at(541, 597))) << "the box's lower left corner, outside its circle";
    input.clickAt(828, 568);
    EXPECT_TRUE(e2e::eventually([&] { return !aboutPanelShown(); }, 5s)) << "a click on the panel left the box";
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"300", "200"}));
}

// KWin's close of the About box's overlay closes the box alone: the clock,
// which the box held disabled, answers again.
TEST_F(OnKWin, AltF4OnTheAboutBoxClosesItAlone) {
    ASSERT_TRUE(startRoundClock());
    FakeInput input(*kwin);
    ASSERT_TRUE(openAboutBox(input)) << "no About box: " << clock->output();
    // A press gives the box the keyboard; it closes at the release alone.
    input("move 828 568");
    input("press left");
    input("key Alt+F4");
    EXPECT_TRUE(e2e::eventually([&] { return !aboutPanelShown(); }, 5s)) << "Alt+F4 left the box";
    input("release left");
    ASSERT_TRUE(openMenu(input)) << "the clock does not answer: " << clock->output();
    input.keys({"Escape"});
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"300", "200"}));
}

// Alt+F4 on the clock is KDE's Close Window, which KWin sends its overlay:
// the clock ends as on X11, its new place saved.
TEST_F(OnKWin, AltF4ClosesTheClockAndSavesItsPlace) {
    ASSERT_TRUE(startRoundClock());
    FakeInput input(*kwin);
    input.drag(Device::Mouse, 375, 275, 200, 100);
    input.clickAt(575, 375);
    input("key Alt+F4");
    const auto code = clock->waitForExit(10s);
    ASSERT_TRUE(code.has_value()) << "the clock runs on: " << clock->output();
    EXPECT_EQ(*code, 0) << clock->output();
    EXPECT_EQ(user.settings().at("X"), "500");
    EXPECT_EQ(user.settings().at("Y"), "300");
}

// ---- KWin going away ----

// KWin going away is the display going away: at a log-out, or when it dies
// in the middle of a drag, the place the clock was moved to is saved.
struct KWinEnd {
    const char* name;
    bool loggedOut;  // else killed mid-drag
};

void PrintTo(const KWinEnd& end, std::ostream* out) { *out << end.name; }

class KWinEnds : public ::testing::TestWithParam<KWinEnd> {};

TEST_P(KWinEnds, TheClockEndsAndKeepsItsNewPlace) {
    e2e::KWin kwin;
    const e2e::Display xwayland{e2e::ExistingServer{kwin.xDisplay()}};
    e2e::User user;
    user.writeSettings(e2e::settingsAt(300, 200, 0));
    e2e::Clock clock(xwayland, user, kwin.clientEnvironment());
    ASSERT_TRUE(e2e::eventually([&] { return !isBackground(kwin.capture().at(375, 275)); }, 15s)) << clock.output();
    FakeInput input(kwin);
    if (GetParam().loggedOut) {
        input.drag(Device::Mouse, 375, 275, 200, 100);
    } else {
        input("move 375 275");
        input("press left", 100ms);
        for (int step = 1; step <= 10; ++step) input("by 20 10", 30ms);
    }
    ASSERT_TRUE(e2e::eventually([&] { return !isBackground(kwin.capture().at(575, 375)); }, 10s))
        << "the drag did not move the clock";

    GetParam().loggedOut ? kwin.endSession() : kwin.kill();
    const auto code = clock.waitForExit(10s);
    ASSERT_TRUE(code.has_value()) << "the clock did not end";
    EXPECT_EQ(*code, 1) << "ended in order, not by a crash: " << clock.output();
    auto saved = user.settings();
    EXPECT_EQ((Place{saved["X"], saved["Y"]}), (Place{"500", "300"})) << clock.output();
}

INSTANTIATE_TEST_SUITE_P(Clock, KWinEnds,
                         ::testing::Values(KWinEnd{"ALogOutAfterADrag", true}, KWinEnd{"KWinKilledMidDrag", false}),
                         [](const ::testing::TestParamInfo<KWinEnd>& info) { return std::string(info.param.name); });

// ---- Drags by every kind of pointing device ----

class OnKWinByEachDevice : public OnKWin, public ::testing::WithParamInterface<Device> {};

// The clock follows the device to its new place, which is saved; afterwards
// the mouse moves alone, the clock stays.
TEST_P(OnKWinByEachDevice, ADragMovesTheClockThereAndTheNewPlaceIsSaved) {
    ASSERT_TRUE(startRoundClock());
    FakeInput input(*kwin);
    input.drag(GetParam(), 375, 275, 200, 100);
    input("move 900 700");
    input("by 50 50");
    std::optional<e2e::Picture> shot;
    const std::optional<e2e::Geometry> at = roundAt(shot);
    ASSERT_TRUE(at.has_value()) << clock->output();
    EXPECT_EQ(at->x, 500);
    EXPECT_EQ(at->y, 300);
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"500", "300"}));
}

INSTANTIATE_TEST_SUITE_P(Devices, OnKWinByEachDevice, ::testing::Values(Device::Mouse, Device::Tablet, Device::Finger),
                         [](const ::testing::TestParamInfo<Device>& info) { return CaseName(info.param); });

}  // namespace
