// The context menu's commands on the real clock: the chime switch, start at
// log-on, the move, the close, the links, the date and time settings and the
// About box.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "menu_fixture.h"

namespace {

// ---- The commands ----

TEST_F(ClockMenu, TheChimeItemSwitchesTheChimeAndTheCloseSavesIt) {
    auto clock = startClock();
    openMenuOn(*clock);
    choose(Sound);
    // The second opening must not meet the first menu, so the test stops here unless that one has
    // gone.
    ASSERT_TRUE(menuGone());
    const e2e::Geometry menu = openMenuOn(*clock);
    EXPECT_FALSE(checked(menu, rowCentre(kTopLevel, Sound)));
    closeClock(*clock);
    // The settings are read only once the clock has ended, because it is the close that saves
    // them.
    EXPECT_EQ(user.settings()["Sound"], "0");
}

// One command does both jobs: chosen without an entry it writes one, chosen again it removes it.
// The check mark is looked at in between, while the entry exists.
TEST_F(ClockMenu, StartAtLogOnWritesAnEntryThatStartsThisProgramHereAndTheCommandAgainRemovesIt) {
    auto clock = startClock();
    openMenuOn(*clock);
    choose(Autostart);
    const std::string entry = user.config() + "/autostart/Velomire.desktop";
    ASSERT_TRUE(e2e::eventually([&] { return std::filesystem::exists(entry); })) << clock->output();
    std::ifstream in(entry);
    std::stringstream text;
    text << in.rdbuf();
    // The entry must hold an absolute path, so the expected one is made absolute and free of links
    // before the comparison. Exec takes it in quotes, TryExec bare, as the two keys have different
    // quoting rules.
    const std::string binary = std::filesystem::canonical(VELOMIRE_BINARY).string();
    EXPECT_NE(text.str().find("Exec=\"" + binary + "\"\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("TryExec=" + binary + "\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Path=" + user.work() + "\n"), std::string::npos) << text.str();
    // The status is 0 only if the validator ran and accepted the entry; a validator that is not
    // installed fails here too.
    EXPECT_EQ(std::system(("desktop-file-validate " + entry).c_str()), 0);

    const e2e::Geometry menu = openMenuOn(*clock);
    EXPECT_TRUE(checked(menu, rowCentre(kTopLevel, Autostart)));
    choose(Autostart);
    EXPECT_TRUE(e2e::eventually([&] { return !std::filesystem::exists(entry); }));
    closeWithEsc(*clock);
}

// Here a program's file name has no extension to replace: a dot is part of it.
TEST_F(ClockMenu, StartAtLogOnStartsTheProgramItselfWhateverDotsItsNameHas) {
    const std::string folder = user.root() + "/programs";
    std::filesystem::create_directories(folder);
    for (const std::string name : {"velomire.bin", "Velomire-x86_64.AppImage", "velomire-1.2"}) {
        const std::string program = folder + "/" + name;
        std::filesystem::copy_file(VELOMIRE_BINARY, program);
        // The clock of the round before saved its own settings on closing, so each round writes
        // them afresh.
        user.writeSettings("[Settings]\nX=300\nY=200\n");
        e2e::Clock clock(display, user, {}, {}, e2e::Launch{program});
        ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
        openMenuOn(clock);
        choose(Autostart);
        const std::string entry = user.config() + "/autostart/Velomire.desktop";
        ASSERT_TRUE(e2e::eventually([&] { return std::filesystem::exists(entry); })) << name << clock.output();
        std::ifstream in(entry);
        std::stringstream text;
        text << in.rdbuf();
        // The quote right after the name makes this strict: for velomire-1.2, an entry cut at the
        // dot to velomire-1 would not match.
        EXPECT_NE(text.str().find("Exec=\"" + program + "\"\n"), std::string::npos) << text.str();
        // An entry left behind would satisfy the next round's wait at once, before the next
        // program had written its own.
        std::filesystem::remove(entry);
        closeWithEsc(clock);
    }
}

TEST_F(ClockMenu, MoveThenArrowKeysAndEnterMoveTheClockAndTheCloseSavesThePlace) {
    auto clock = startClock(300, 200);
    openMenuOn(*clock);
    choose(Move);
    ASSERT_TRUE(menuGone());
    keys("Right Right Right Down Down Return");
    e2e::Geometry g;
    // Only the direction is checked, not how far one key press moves the clock. The lambda stores
    // each reading in g, so the last place read is what the saved X and Y are compared with.
    ASSERT_TRUE(e2e::eventually([&] { return (g = clock->geometry()).x > 300 && g.y > 200; }, 3s)) << g.x << "," << g.y;
    closeWithEsc(*clock);
    EXPECT_EQ(user.settings()["X"], std::to_string(g.x));
    EXPECT_EQ(user.settings()["Y"], std::to_string(g.y));
}

TEST_F(ClockMenu, CloseEndsTheClockAndSavesAllFourValues) {
    // The third value is the Sound setting. 7 is neither of the usual 0 and 1, so the comparison
    // below shows that the close writes back the value it read and does not reduce it to a switch.
    auto clock = startClock(320, 240, 7);
    openMenuOn(*clock);
    choose(Close);
    const auto code = clock->waitForExit(5s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    // The whole file is compared, so the order of the lines, the empty Person and the absence of
    // further lines count as well.
    EXPECT_EQ(user.readSettings(), "[Settings]\nX=320\nY=240\nPerson=\nSound=7\n");
}

TEST_F(ClockMenu, ALinkItemOpensItsAddressWithTheDesktopsOpener) {
    const std::string bin = user.root() + "/bin";
    // The clock runs with the environment that recordingPrograms returns, so its call to xdg-open
    // is recorded in bin and opens no browser.
    auto clock = startClock(300, 200, 1, recordingPrograms(bin, {"xdg-open"}));
    openMenuOn(*clock);
    keys("Down Down Down Right Return");  // the links' first item
    // The Cyrillic part of the address must arrive as it is, not percent-encoded.
    EXPECT_EQ(recorded(bin, "xdg-open"), "https://ru.wikipedia.org/wiki/Анимация\n");
    closeWithEsc(*clock);
}

// The variables the clock sets for its own libraries (Qt's platform here) are
// not handed on: the opener starts the user's browser as the user would.
TEST_F(ClockMenu, TheOpenerGetsTheEnvironmentTheUserGaveTheClock) {
    const std::string bin = user.root() + "/bin";
    std::map<std::string, std::string> env = recordingPrograms(bin, {"xdg-open"});
    env["QT_QPA_PLATFORM"] = "";  // the clock chooses
    auto clock = startClock(300, 200, 1, env);
    openMenuOn(*clock);
    keys("Down Down Down Right Return");
    // The added line break lets a search for a line break, a name and an equals sign find the
    // first variable too, and never the tail of a longer name.
    const std::string given = "\n" + recorded(bin, "xdg-open", "env");
    // The line break after the equals sign demands an empty value: the variable must come through
    // as it was given, neither filled in with the clock's choice nor dropped.
    EXPECT_NE(given.find("\nQT_QPA_PLATFORM=\n"), std::string::npos) << given;
    EXPECT_EQ(given.find("\nPULSE_PROP_OVERRIDE="), std::string::npos) << given;
    EXPECT_EQ(given.find("\nALSOFT_LOGLEVEL="), std::string::npos) << given;
    closeWithEsc(*clock);
}

TEST_F(ClockMenu, ADoubleClickOpensTheDateAndTimeSettingsAndLeavesTheClockAlone) {
    const std::string bin = user.root() + "/bin";
    auto clock = startClock(300, 200, 1, recordingPrograms(bin, {"gnome-control-center"}));
    // The clock stands at 300, 200 and its middle is 75 pixels further each way, hence 375, 275.
    display.x("xdotool mousemove 375 275 click --repeat 2 --delay 80 1");
    EXPECT_EQ(recorded(bin, "gnome-control-center"), "datetime\n");
    // A press can also start a drag, so the double click must leave the place unchanged.
    const e2e::Geometry g = clock->geometry();
    EXPECT_EQ(g.x, 300);
    EXPECT_EQ(g.y, 200);
    EXPECT_FALSE(display.visibleWindowNamed("Velomire menu").has_value());
    closeWithEsc(*clock);
}

// Xfce, openbox and LXDE ship no date and time settings.
TEST_F(ClockMenu, WithoutADateAndTimeProgramTheDoubleClickAndTheMenuItemSaySoInABox) {
    const std::string bin = user.root() + "/bin";
    std::filesystem::create_directories(bin);
    // PATH names one empty folder, so no settings program can be found through it. Only the clock
    // gets this environment; the test's own tools keep theirs.
    auto clock = startClock(300, 200, 1, {{"PATH", bin}});
    display.x("xdotool mousemove 375 275 click --repeat 2 --delay 80 1");
    const std::string said = messageBox(*clock);
    EXPECT_NE(said.find("Не могу открыть настройку даты и времени"), std::string::npos) << said;
    EXPECT_NE(said.find("lxqt-admin-time из пакета lxqt-admin"), std::string::npos) << said;
    EXPECT_NE(said.find("\nVelomire\n"), std::string::npos) << "the application's name as caption: " << said;
    // With no wait of its own, each look for the box returns at once and the polling does the
    // waiting. The box must be gone before the menu is opened, or the second message could not be
    // told from the first.
    ASSERT_TRUE(e2e::eventually([&] { return messageBoxWindow(*clock, 0ms) == 0; })) << "Enter closed the box";
    openMenuOn(*clock);
    choose(DateTime);
    EXPECT_NE(messageBox(*clock).find("Не могу открыть настройку даты и времени"), std::string::npos)
        << "the menu's item says it too";
    EXPECT_EQ(clock->waitForExit(500ms), std::nullopt) << "the clock runs on";
    closeWithEsc(*clock);
}

TEST_F(ClockMenu, TheAboutBoxIsShapedAboveTheClockWhichIgnoresTheMouseUntilAClickClosesIt) {
    auto clock = startClock(540, 450);
    openMenuOn(*clock);
    choose(About);
    ASSERT_TRUE(menuGone());
    std::optional<e2e::Geometry> box;
    ASSERT_TRUE(e2e::eventually([&] {
        const auto found = aboutBox(*clock);
        if (found) box = found->place;
        return found.has_value();
    }));
    display.capture(box->x, box->y, 370, 150).save(user.root() + "/../velomire-about.png");
    const unsigned long root = display.rootWindow();
    // The box's rectangle is 370 by 150 and its circle is centred at 75, 75. The point 2, 2 is
    // about 103 pixels from that centre, beyond a radius of at most 75, so the root window shows
    // there. The clock must not lie under the points expected to be root.
    EXPECT_EQ(display.windowAt(box->x + 2, box->y + 2), root) << "outside the circle";
    EXPECT_EQ(display.windowAt(box->x + 368, box->y + 2), root) << "outside the panel's rounded corner";
    EXPECT_NE(display.windowAt(box->x + 75, box->y + 75), root) << "the circle";
    EXPECT_NE(display.windowAt(box->x + 300, box->y + 75), root) << "the panel";

    // The clock, partly under the box, ignores drags and right presses.
    const e2e::Geometry before = clock->geometry();
    display.x("xdotool mousemove " + std::to_string(before.x + 20) + " " + std::to_string(before.y + 20) +
              " mousedown 1 mousemove_relative --sync 60 60 mouseup 1 click 3");
    // That nothing happens cannot be polled for: a wrong menu or move gets half a second to appear
    // before the checks.
    e2e::run("sleep 0.5");
    EXPECT_FALSE(display.visibleWindowNamed("Velomire menu").has_value());
    // The drag goes 60 pixels along both axes, so a clock that followed it would show in x alone,
    // for example 600 instead of 540.
    EXPECT_EQ(clock->geometry().x, before.x);

    display.x("xdotool mousemove " + std::to_string(box->x + 300) + " " + std::to_string(box->y + 120) + " click 1");
    // With the box gone, the root window shows at a point where the panel was; this holds only
    // while the clock does not reach that far.
    EXPECT_TRUE(e2e::eventually([&] { return display.windowAt(box->x + 300, box->y + 75) == root; }, 3s))
        << "a click on the panel closes the box";
    closeWithEsc(*clock);
}

// The box is the clock's own: no task-bar or pager entry (fluxbox and icewm
// would show an untitled one), kept above the clock, on every workspace with it.
TEST_F(ClockMenu, TheAboutBoxIsOwnedByTheClockAboveItWithoutATaskbarEntryOnEveryWorkspace) {
    auto clock = startClock(540, 450);
    const auto box = openAboutBox(*clock);
    ASSERT_TRUE(box.has_value()) << clock->output();
    const auto property = [&](const std::string& name) {
        return display.x("xprop -id " + std::to_string(box->id) + " " + name);
    };
    const std::string owner = property("WM_TRANSIENT_FOR");
    // xprop prints the owner as a hexadecimal number after a hash sign and a space. Base 0 lets
    // strtoul read the 0x prefix, so 0x1a00007 gives 27262983. Without an owner the result is 0,
    // which is no window's id.
    const auto id = owner.find("# ");
    EXPECT_EQ(id == std::string::npos ? 0 : std::strtoul(owner.c_str() + id + 2, nullptr, 0), clock->window()) << owner;
    EXPECT_NE(property("_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos)
        << property("_NET_WM_WINDOW_TYPE");
    const std::string state = property("_NET_WM_STATE");
    // A window manager need not support every state, so only those it announces are demanded.
    for (const std::string flag : {"SKIP_TASKBAR", "SKIP_PAGER", "ABOVE", "STICKY"})
        if (windowManagerSupports("_NET_WM_STATE_" + flag)) {
            EXPECT_NE(state.find("_NET_WM_STATE_" + flag), std::string::npos) << flag << ": " << state;
        }
    // 4294967295 is 0xFFFFFFFF, the desktop number that stands for all desktops.
    EXPECT_NE(property("_NET_WM_DESKTOP").find("= 4294967295"), std::string::npos) << property("_NET_WM_DESKTOP");
    // Where they overlap, the box is seen: the clock's centre lies under its circle.
    const e2e::Geometry g = clock->geometry();
    // Two points are compared, one over the clock's centre and one on the panel, so the test need
    // not know which window id is reported for the box.
    EXPECT_EQ(display.windowAt(g.x + 75, g.y + 75), display.windowAt(box->place.x + 300, box->place.y + 75));

    // wmctrl counts workspaces from 0, so 1 is the second.
    display.x("wmctrl -s 1");
    ASSERT_TRUE(e2e::eventually(
        [&] { return display.x("xprop -root _NET_CURRENT_DESKTOP").find("= 1") != std::string::npos; }));
    for (const unsigned long window : {box->id, clock->window()})
        EXPECT_TRUE(e2e::eventually([&] {
            // A window is viewable only if it and all its ancestors are mapped, so one hidden
            // along with its frame fails too.
            return display.x("xwininfo -id " + std::to_string(window)).find("IsViewable") != std::string::npos;
        })) << window
            << " is not on the second workspace";
    // openbox takes the first clicks after a switch for its desktop popup.
    const std::string clickOnThePicture = "xdotool mousemove " + std::to_string(box->place.x + 75) + " " +
                                          std::to_string(box->place.y + 75) + " click 1 sleep 0.2";
    // The comma makes every poll click first and then look for the box, so a click that the popup
    // swallowed is followed by another.
    EXPECT_TRUE(e2e::eventually([&] { return display.x(clickOnThePicture), !aboutBox(*clock).has_value(); }))
        << "a click on the picture closes the box";
    ::kill(clock->pid(), SIGTERM);
    // A clock still running gives an empty optional and a failed one another code; both differ
    // from 0.
    EXPECT_EQ(clock->waitForExit(5s), std::optional<int>(0)) << clock->output();
}

}  // namespace
