// The context menu and its commands on the real clock: where the menu opens,
// its check marks and submenus, the chime switch, start at log-on, the move,
// the close, the links, the date and time settings, the About box, and the
// choice of character.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "clock_fixture.h"

using namespace std::chrono_literals;

namespace {

const std::string kSource = VELOMIRE_SOURCE_DIR;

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

int rowCentre(const char* rows, int index) {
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

// ---- The menu ----

TEST_F(ClockMenu, ARightPressOpensItsTopLeftCornerAtThePressAboveTheClock) {
    auto clock = startClock(300, 200);
    const e2e::Geometry menu = rightPress(340, 300);
    EXPECT_EQ(menu.x, 340);
    EXPECT_EQ(menu.y, 300);
    EXPECT_EQ(menu.width, 238) << "check column, a 200-pixel picture, arrow column";
    EXPECT_EQ(menu.height, 2 * kBorder + 8 * kPictureRow + 4 * kSeparatorRow) << "eight items, four separators";
    EXPECT_NE(display.windowAt(400, 320), clock->window()) << "the menu lies above the clock";
    display.capture(menu.x, menu.y, menu.width, menu.height).save(user.root() + "/../velomire-menu.png");
    EXPECT_TRUE(checked(menu, rowCentre(kTopLevel, Sound))) << "Sound=1";
    EXPECT_FALSE(checked(menu, rowCentre(kTopLevel, Autostart))) << "no entry in the autostart folder";
    EXPECT_FALSE(checked(menu, rowCentre(kTopLevel, DateTime)));

    keys("Escape");
    ASSERT_TRUE(menuGone());
    EXPECT_EQ(clock->waitForExit(1s), std::nullopt) << "Esc closes the menu, not the clock";
    closeWithEsc(*clock);
    EXPECT_EQ(user.settings()["Sound"], "1");
}

TEST_F(ClockMenu, TheChimeItemIsNotCheckedWhenTheChimeIsOff) {
    auto clock = startClock(300, 200, 0);
    const e2e::Geometry menu = rightPress(340, 300);
    EXPECT_FALSE(checked(menu, rowCentre(kTopLevel, Sound)));
    closeClock(*clock);
}

TEST_F(ClockMenu, ThePointerOnTheCharacterItemOpensTheCharactersOfTheFolder) {
    std::filesystem::copy_file(kSource + "/characters/pCat04.bmp", user.work() + "/pCat04.bmp");
    std::filesystem::copy_file(kSource + "/characters/pGhost06.bmp", user.work() + "/pGhost06.bmp");
    auto clock = startClock(300, 200);
    const e2e::Geometry menu = rightPress(340, 300);
    const int y = menu.y + rowCentre(kTopLevel, Characters);
    display.x("xdotool mousemove " + std::to_string(menu.x + 60) + " " + std::to_string(y) + " sleep 0.1 mousemove " +
              std::to_string(menu.x + 62) + " " + std::to_string(y));
    const e2e::Geometry submenu = waitForWindowNamed("Velomire submenu");
    EXPECT_EQ(submenu.height, 2 * kBorder + 3 * kPictureRow + kSeparatorRow) << "Pumpkinette, a separator, Cat, Ghost";
    EXPECT_GE(submenu.x, menu.x + menu.width - 2 * kBorder) << "beside its item, where it fits";
    const char* rows = "P-PP";
    EXPECT_TRUE(checked(submenu, rowCentre(rows, 0))) << "Pumpkinette is the current character";
    EXPECT_FALSE(checked(submenu, rowCentre(rows, 2)));
    EXPECT_FALSE(checked(submenu, rowCentre(rows, 3)));
    display.capture(menu.x, menu.y, submenu.x + submenu.width - menu.x, menu.height)
        .save(user.root() + "/../velomire-menu-characters.png");
    closeClock(*clock);
}

TEST_F(ClockMenu, NearTheScreensBottomRightCornerTheMenuOpensWhollyOnTheScreen) {
    auto clock = startClock(1126, 860);
    const e2e::Geometry menu = rightPress(1240, 990);
    EXPECT_GE(menu.x, 0);
    EXPECT_GE(menu.y, 0);
    EXPECT_LE(menu.x + menu.width, 1280);
    EXPECT_LE(menu.y + menu.height, 1024);
    EXPECT_EQ(menu.x + menu.width, 1240) << "opens to the left of the press";
    EXPECT_EQ(menu.y + menu.height, 990) << "and upwards";
    closeClock(*clock);
}

// ---- The commands ----

TEST_F(ClockMenu, TheChimeItemSwitchesTheChimeAndTheCloseSavesIt) {
    auto clock = startClock();
    openMenuOn(*clock);
    choose(Sound);
    ASSERT_TRUE(menuGone());
    const e2e::Geometry menu = openMenuOn(*clock);
    EXPECT_FALSE(checked(menu, rowCentre(kTopLevel, Sound)));
    closeClock(*clock);
    EXPECT_EQ(user.settings()["Sound"], "0");
}

TEST_F(ClockMenu, StartAtLogOnWritesAnEntryThatStartsThisProgramHereAndTheCommandAgainRemovesIt) {
    auto clock = startClock();
    openMenuOn(*clock);
    choose(Autostart);
    const std::string entry = user.config() + "/autostart/Velomire.desktop";
    ASSERT_TRUE(e2e::eventually([&] { return std::filesystem::exists(entry); })) << clock->output();
    std::ifstream in(entry);
    std::stringstream text;
    text << in.rdbuf();
    const std::string binary = std::filesystem::canonical(VELOMIRE_BINARY).string();
    EXPECT_NE(text.str().find("Exec=\"" + binary + "\"\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("TryExec=" + binary + "\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Path=" + user.work() + "\n"), std::string::npos) << text.str();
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
        EXPECT_NE(text.str().find("Exec=\"" + program + "\"\n"), std::string::npos) << text.str();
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
    ASSERT_TRUE(e2e::eventually([&] { return (g = clock->geometry()).x > 300 && g.y > 200; }, 3s)) << g.x << "," << g.y;
    closeWithEsc(*clock);
    EXPECT_EQ(user.settings()["X"], std::to_string(g.x));
    EXPECT_EQ(user.settings()["Y"], std::to_string(g.y));
}

TEST_F(ClockMenu, CloseEndsTheClockAndSavesAllFourValues) {
    auto clock = startClock(320, 240, 7);
    openMenuOn(*clock);
    choose(Close);
    const auto code = clock->waitForExit(5s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(user.readSettings(), "[Settings]\nX=320\nY=240\nPerson=\nSound=7\n");
}

// A folder of programs that record their arguments, first on PATH.
std::map<std::string, std::string> recordingPrograms(const std::string& folder, const std::vector<std::string>& names) {
    std::filesystem::create_directories(folder);
    for (const std::string& name : names) {
        const std::string script = folder + "/" + name;
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << folder << "/" << name << ".tmp\"\nmv \""
                              << folder << "/" << name << ".tmp\" \"" << folder << "/" << name << ".args\"\n";
        ::chmod(script.c_str(), 0755);
    }
    return {{"PATH", folder + ":/usr/bin:/bin"}};
}

std::string recorded(const std::string& folder, const std::string& name) {
    const std::string path = folder + "/" + name + ".args";
    e2e::eventually([&] { return std::filesystem::exists(path); }, 5s);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(ClockMenu, ALinkItemOpensItsAddressWithTheDesktopsOpener) {
    const std::string bin = user.root() + "/bin";
    auto clock = startClock(300, 200, 1, recordingPrograms(bin, {"xdg-open"}));
    openMenuOn(*clock);
    keys("Down Down Down Right Return");  // the links' first item
    EXPECT_EQ(recorded(bin, "xdg-open"), "https://ru.wikipedia.org/wiki/Анимация\n");
    closeWithEsc(*clock);
}

TEST_F(ClockMenu, ADoubleClickOpensTheDateAndTimeSettingsAndLeavesTheClockAlone) {
    const std::string bin = user.root() + "/bin";
    auto clock = startClock(300, 200, 1, recordingPrograms(bin, {"gnome-control-center"}));
    display.x("xdotool mousemove 375 275 click --repeat 2 --delay 80 1");
    EXPECT_EQ(recorded(bin, "gnome-control-center"), "datetime\n");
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
    auto clock = startClock(300, 200, 1, {{"PATH", bin}});
    display.x("xdotool mousemove 375 275 click --repeat 2 --delay 80 1");
    const std::string said = messageBox(*clock);
    EXPECT_NE(said.find("Не могу открыть настройку даты и времени"), std::string::npos) << said;
    EXPECT_NE(said.find("lxqt-admin-time из пакета lxqt-admin"), std::string::npos) << said;
    EXPECT_NE(said.find("\nVelomire\n"), std::string::npos) << "the application's name as caption: " << said;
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
    EXPECT_EQ(display.windowAt(box->x + 2, box->y + 2), root) << "outside the circle";
    EXPECT_EQ(display.windowAt(box->x + 368, box->y + 2), root) << "outside the panel's rounded corner";
    EXPECT_NE(display.windowAt(box->x + 75, box->y + 75), root) << "the circle";
    EXPECT_NE(display.windowAt(box->x + 300, box->y + 75), root) << "the panel";

    // The clock, partly under the box, ignores drags and right presses.
    const e2e::Geometry before = clock->geometry();
    display.x("xdotool mousemove " + std::to_string(before.x + 20) + " " + std::to_string(before.y + 20) +
              " mousedown 1 mousemove_relative --sync 60 60 mouseup 1 click 3");
    e2e::run("sleep 0.5");
    EXPECT_FALSE(display.visibleWindowNamed("Velomire menu").has_value());
    EXPECT_EQ(clock->geometry().x, before.x);

    display.x("xdotool mousemove " + std::to_string(box->x + 300) + " " + std::to_string(box->y + 120) + " click 1");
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
    const auto id = owner.find("# ");
    EXPECT_EQ(id == std::string::npos ? 0 : std::strtoul(owner.c_str() + id + 2, nullptr, 0), clock->window()) << owner;
    EXPECT_NE(property("_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos)
        << property("_NET_WM_WINDOW_TYPE");
    const std::string state = property("_NET_WM_STATE");
    for (const std::string flag : {"SKIP_TASKBAR", "SKIP_PAGER", "ABOVE", "STICKY"})
        if (windowManagerSupports("_NET_WM_STATE_" + flag)) {
            EXPECT_NE(state.find("_NET_WM_STATE_" + flag), std::string::npos) << flag << ": " << state;
        }
    EXPECT_NE(property("_NET_WM_DESKTOP").find("= 4294967295"), std::string::npos) << property("_NET_WM_DESKTOP");
    // Where they overlap, the box is seen: the clock's centre lies under its circle.
    const e2e::Geometry g = clock->geometry();
    EXPECT_EQ(display.windowAt(g.x + 75, g.y + 75), display.windowAt(box->place.x + 300, box->place.y + 75));

    display.x("wmctrl -s 1");
    ASSERT_TRUE(e2e::eventually(
        [&] { return display.x("xprop -root _NET_CURRENT_DESKTOP").find("= 1") != std::string::npos; }));
    for (const unsigned long window : {box->id, clock->window()})
        EXPECT_TRUE(e2e::eventually([&] {
            return display.x("xwininfo -id " + std::to_string(window)).find("IsViewable") != std::string::npos;
        })) << window
            << " is not on the second workspace";
    // openbox takes the first clicks after a switch for its desktop popup.
    const std::string clickOnThePicture = "xdotool mousemove " + std::to_string(box->place.x + 75) + " " +
                                          std::to_string(box->place.y + 75) + " click 1 sleep 0.2";
    EXPECT_TRUE(e2e::eventually([&] { return display.x(clickOnThePicture), !aboutBox(*clock).has_value(); }))
        << "a click on the picture closes the box";
    ::kill(clock->pid(), SIGTERM);
    EXPECT_EQ(clock->waitForExit(5s), std::optional<int>(0)) << clock->output();
}

// ---- The characters ----

TEST_F(ClockMenu, ChoosingTheCatShowsItCentredChecksItAndSavesIt) {
    std::filesystem::copy_file(kSource + "/characters/pCat04.bmp", user.work() + "/pCat04.bmp");
    auto clock = startClock(300, 200);
    openMenuOn(*clock);
    keys("Down Down Down Down Right Down Return");  // the characters' first file
    ASSERT_TRUE(menuGone());

    // The cat's frame is 70 x 90 at (40, 30): its pixels are those of one of
    // its frames wherever neither the frame's key nor a hand shows.
    const e2e::Bitmap cat = e2e::readBmp(user.work() + "/pCat04.bmp");
    const e2e::Rgb key = cat.at(0, 0);
    auto isHand = [](e2e::Rgb c) {
        return c == e2e::Rgb{255, 192, 192} || c == e2e::Rgb{192, 192, 255} || c == e2e::Rgb{192, 255, 192} ||
               c == e2e::Rgb{0, 0, 0};
    };
    bool matched = false;
    int best = 0;
    e2e::eventually(
        [&] {
            const e2e::Picture picture = clockPicture(*clock);
            for (int frame = 0; frame < 4 && !matched; ++frame) {
                int same = 0, compared = 0;
                for (int y = 0; y < 90; y += 3)
                    for (int x = 0; x < 70; x += 3) {
                        const e2e::Rgb want = cat.at(frame * 70 + x, y), shown = picture.at(40 + x, 30 + y);
                        if (want == key || isHand(shown)) continue;
                        ++compared;
                        same += shown == want;
                    }
                matched = same >= compared * 95 / 100;
                best = std::max(best, same * 100 / std::max(compared, 1));
            }
            return matched;
        },
        5s);
    EXPECT_TRUE(matched) << "the cat stands at (40, 30); best " << best << "%";

    const e2e::Geometry menu = openMenuOn(*clock);
    keys("Down Down Down Down Right");
    const e2e::Geometry submenu = waitForWindowNamed("Velomire submenu");
    keys("Down");  // the highlight moves off Pumpkinette onto the cat
    EXPECT_FALSE(checked(submenu, rowCentre("P-P", 0)));
    keys("Up");
    EXPECT_TRUE(checked(submenu, rowCentre("P-P", 2)));
    (void)menu;
    closeClock(*clock);
    EXPECT_EQ(user.settings()["Person"], "Cat");
}

TEST_F(ClockMenu, AFileGoneBeforeItIsChosenGivesTheErrorBoxAndPumpkinetteReturns) {
    std::filesystem::copy_file(kSource + "/characters/pCat04.bmp", user.work() + "/pCat04.bmp");
    auto clock = startClock(300, 200);
    openMenuOn(*clock);
    keys("Down Down Down Down Right Down");
    std::filesystem::remove(user.work() + "/pCat04.bmp");
    keys("Return");
    std::string box;
    ASSERT_TRUE(e2e::eventually(
        [&] {
            box = display.x("xdotool search --onlyvisible --pid " + std::to_string(clock->pid()) +
                            " --name '^Velomire$' 2>/dev/null | grep -v " + std::to_string(clock->window()));
            return !box.empty();
        },
        5s));
    box = box.substr(0, box.find('\n'));
    display.x("xdotool windowactivate --sync " + box + " key ctrl+c");
    std::string copied;
    e2e::eventually([&] { return !(copied = display.x("xclip -o -selection clipboard 2>/dev/null")).empty(); });
    EXPECT_NE(copied.find("Ошибка запуска Velomire\nНе могу загрузить изображение персонажа"), std::string::npos)
        << copied;
    display.x("xdotool windowactivate --sync " + box + " key Return");
    ASSERT_TRUE(e2e::eventually([&] {
        return !display.x("xdotool search --onlyvisible --pid " + std::to_string(clock->pid()) + " --name '^Velomire$'")
                    .empty();
    }));
    EXPECT_EQ(clock->waitForExit(1s), std::nullopt) << "the clock runs on";

    // Pumpkinette, chosen again from the menu, stays.
    openMenuOn(*clock);
    keys("Down Down Down Down Right Return");
    ASSERT_TRUE(menuGone());
    closeWithEsc(*clock);
    EXPECT_EQ(user.settings()["Person"], "");
}

// ---- Buttons, keys and long menus ----

// Only the left button chooses: a right press held from the clock onto
// "Закрыть" and let go there leaves the menu open and the clock running.
TEST_F(ClockMenu, TheRightButtonLetGoOverAnItemChoosesNothingAndALeftClickDoes) {
    auto clock = startClock(300, 200);
    display.x("xdotool mousemove 340 300 mousedown 3");
    const e2e::Geometry menu = waitForWindowNamed("Velomire menu");
    const std::string closeRow = std::to_string(menu.y + rowCentre(kTopLevel, Close));
    display.x("xdotool mousemove " + std::to_string(menu.x + 60) + " " + closeRow + " sleep 0.2 mouseup 3");
    EXPECT_EQ(clock->waitForExit(1s), std::nullopt) << "the clock was closed";
    EXPECT_TRUE(display.visibleWindowNamed("Velomire menu").has_value()) << "the menu closed";
    display.x("xdotool click 1");
    const auto code = clock->waitForExit(5s);
    ASSERT_TRUE(code.has_value()) << "a left click on Close closes";
    EXPECT_EQ(*code, 0);
}

TEST_F(ClockMenu, HomeAndEndGoToTheFirstAndTheLastItem) {
    const std::string bin = user.root() + "/bin";
    auto clock = startClock(300, 200, 1, recordingPrograms(bin, {"gnome-control-center"}));
    openMenuOn(*clock);
    keys("End Home Return");  // the date and time settings
    EXPECT_EQ(recorded(bin, "gnome-control-center"), "datetime\n");
    ASSERT_TRUE(menuGone());
    e2e::run("sleep 0.5");  // the settings program's start may take the pointer's first press
    openMenuOn(*clock);
    keys("Home End Return");  // "Закрыть"
    const auto code = clock->waitForExit(5s);
    ASSERT_TRUE(code.has_value()) << "End chose the last item";
    EXPECT_EQ(*code, 0);
}

// A hundred characters make a submenu taller than the screen: it fits the
// work area and scrolls, by the keyboard and by the pointer on its arrow.
class HundredCharacters : public ClockMenu {
protected:
    void SetUp() override {
        for (int i = 0; i < 100; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/pC%03d04.bmp", i);
            std::filesystem::copy_file(kSource + "/characters/pCat04.bmp", user.work() + name);
        }
    }

    e2e::Geometry openCharacters(const e2e::Clock& clock) {
        openMenuOn(clock);
        keys("Down Down Down Down Right");
        return waitForWindowNamed("Velomire submenu");
    }

    void expectChosenLast(e2e::Clock& clock) {
        ASSERT_TRUE(menuGone());
        closeWithEsc(clock);
        EXPECT_EQ(user.settings()["Person"], "C099");
    }
};

TEST_F(HundredCharacters, TheLastIsReachedWithEndAndChosen) {
    auto clock = startClock(300, 200);
    const e2e::Geometry submenu = openCharacters(*clock);
    EXPECT_EQ(submenu.height, 1024) << "the submenu fits the screen";
    keys("End Return");
    expectChosenLast(*clock);
}

TEST_F(HundredCharacters, TheLastIsReachedWithThePointerOnTheLowerArrowAndChosen) {
    auto clock = startClock(300, 200);
    const e2e::Geometry submenu = openCharacters(*clock);
    const int x = submenu.x + 60;
    display.x("xdotool mousemove " + std::to_string(x) + " " + std::to_string(submenu.y + submenu.height - 10) +
              " sleep 0.1 mousemove " + std::to_string(x + 2) + " " + std::to_string(submenu.y + submenu.height - 10) +
              " sleep 8");  // some sixty steps of a row at a time
    const e2e::Picture shot = display.capture(submenu.x, submenu.y, submenu.width, submenu.height);
    shot.save(user.root() + "/../velomire-long-submenu.png");
    // Whole rows stand between the arrows (16 pixels each, inside the border);
    // scrolled to the end, the last of them is the last character.
    const int arrow = 16, rows = (submenu.height - 2 * kBorder - 2 * arrow) / kPictureRow;
    const int lastRow = submenu.y + kBorder + arrow + (rows - 1) * kPictureRow + kPictureRow / 2;
    display.x("xdotool mousemove " + std::to_string(x) + " " + std::to_string(lastRow) + " sleep 0.2 click 1");
    expectChosenLast(*clock);
}

}  // namespace
