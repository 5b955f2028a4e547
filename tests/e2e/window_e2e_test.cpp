// The clock window as a user meets it: place, shape, stacking, keys, dragging
// and the settings it keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

#include "clock_fixture.h"

using namespace std::chrono_literals;

namespace {

// The clock at openbox's top-right place, on every workspace: by its
// properties, and its dial seen on the second workspace; `when` tells the
// failures apart.
class ClockWindow : public e2e::ClockTest {
protected:
    // Reads the window's properties, then looks at the second workspace, and goes back to the
    // first so that a later call starts from the same state. The dial is read from the screen at
    // 1126,4, so the clock must still stand at its first place.
    void expectOnEveryWorkspace(const e2e::Clock& clock, const std::string& when) {
        const e2e::Bitmap face = e2e::readBmp(std::string(VELOMIRE_SOURCE_DIR) + "/res/bitmap130.bmp");
        // Two rim pixels stand for the dial, mirrored about the middle: 8 from the left and 141 =
        // 149 - 8.
        const auto dialShows = [&] {
            const e2e::Picture shown = display.capture(1126, 4, 150, 150);
            return shown.at(8, 75) == face.at(8, 75) && shown.at(141, 75) == face.at(141, 75);
        };
        // 4294967295 is 0xFFFFFFFF, the desktop number that means all desktops in the window
        // manager hints.
        EXPECT_NE(clock.property("_NET_WM_DESKTOP").find("= 4294967295"), std::string::npos)
            << when << ": " << clock.property("_NET_WM_DESKTOP");
        if (windowManagerSupports("_NET_WM_STATE_STICKY")) {
            EXPECT_NE(clock.property("_NET_WM_STATE").find("_NET_WM_STATE_STICKY"), std::string::npos)
                << when << ": " << clock.property("_NET_WM_STATE");
        }
        // wmctrl counts workspaces from 0, so 1 is the second. The switch is only a request to the
        // window manager, hence the wait for the root window's property.
        display.x("wmctrl -s 1");
        ASSERT_TRUE(e2e::eventually(
            [&] { return display.x("xprop -root _NET_CURRENT_DESKTOP").find("= 1") != std::string::npos; }));
        // A window manager may unmap windows that belong to another workspace, so IsViewable shows
        // that the clock came along.
        EXPECT_TRUE(e2e::eventually([&] {
            return display.x("xwininfo -id " + std::to_string(clock.window())).find("IsViewable") != std::string::npos;
        })) << when
            << ": not mapped on the second workspace";
        EXPECT_TRUE(e2e::eventually(dialShows)) << when << ": the dial is not seen on the second workspace";
        display.x("wmctrl -s 0");
    }
};

TEST_F(ClockWindow, FreshUserGetsTheTopRightPlaceTheEllipseAndNoTaskbarButton) {
    e2e::Clock clock(display, user);
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();

    ASSERT_TRUE(e2e::eventually([&] {
        const e2e::Geometry g = clock.geometry();
        return g.x == 1126 && g.y == 4;
    })) << "placed at " << clock.geometry().x << "," << clock.geometry().y;
    EXPECT_EQ(clock.geometry().width, 150);
    EXPECT_EQ(clock.geometry().height, 150);

    const std::string state = clock.property("_NET_WM_STATE");
    EXPECT_NE(state.find("_NET_WM_STATE_ABOVE"), std::string::npos) << state;
    EXPECT_NE(state.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << state;

    // The corners of the square belong to the desktop, the middle to the clock.
    const unsigned long root = display.rootWindow();
    EXPECT_NE(display.windowAt(1126 + 75, 4 + 75), root);
    // Points 2 pixels in from each corner: 2 and 147 = 149 - 2. They lie about 102 pixels from the
    // centre, well beyond the radius of 75, so the root window must answer there.
    for (auto [x, y] : {std::pair{1126 + 2, 4 + 2}, {1126 + 147, 4 + 2}, {1126 + 2, 4 + 147}, {1126 + 147, 4 + 147}})
        EXPECT_EQ(display.windowAt(x, y), root) << "at " << x << "," << y;
    const e2e::Picture picture = display.capture(1126, 4, 150, 150);
    EXPECT_EQ(picture.at(1, 1), display.capture(1126 + 1, 4 + 1, 1, 1).at(0, 0));
    EXPECT_NE(picture.at(75, 75), picture.at(1, 1)) << "the ellipse shows the clock, the corner the desktop";

    closeWithEsc(clock);
}

// A tool window is on every workspace; a restarted window manager reads that
// from the window again.
TEST_F(ClockWindow, TheClockIsOnEveryWorkspaceAlsoAfterTheWindowManagerRestarts) {
    e2e::Clock clock(display, user);
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    ASSERT_TRUE(e2e::eventually([&] { return clock.geometry().x == 1126; }));
    expectOnEveryWorkspace(clock, "at the start");
    display.x("openbox --restart");
    // The property checks read once, without polling, so the restarted window manager gets a
    // second to take the window over.
    e2e::run("sleep 1");
    expectOnEveryWorkspace(clock, "after openbox --restart");
    closeWithEsc(clock);
}

// The clock names no owner (WM_TRANSIENT_FOR: Qt would name its hidden leader
// window, which window managers reject); the About box's activation as it
// opens (which some window managers take as a reason to bring its owner to the
// current workspace alone) and its close leave the clock on every workspace.
TEST_F(ClockWindow, AfterTheAboutBoxHasBeenOpenTheClockIsStillOnEveryWorkspace) {
    e2e::Clock clock(display, user);
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    ASSERT_TRUE(e2e::eventually([&] { return clock.geometry().x == 1126; }));
    // xprop prints "not found" for a property the window does not have.
    EXPECT_NE(clock.property("WM_TRANSIENT_FOR").find("not found"), std::string::npos)
        << clock.property("WM_TRANSIENT_FOR");
    const std::optional<Box> box = openAboutBox(clock);
    ASSERT_TRUE(box.has_value()) << "no About box: " << clock.output();
    display.x("xdotool mousemove " + std::to_string(box->place.x + 260) + " " + std::to_string(box->place.y + 75) +
              " click 1");
    ASSERT_TRUE(e2e::eventually([&] { return !aboutBox(clock).has_value(); })) << "the click left the box";
    expectOnEveryWorkspace(clock, "after the About box");
    closeWithEsc(clock);
}

TEST_F(ClockWindow, EnterDoesNothingAndEscClosesAndSavesTheSettings) {
    e2e::Clock clock(display, user);
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    ASSERT_TRUE(e2e::eventually([&] { return clock.geometry().x == 1126; }));

    pressKey(clock, "Return");
    EXPECT_FALSE(clock.waitForExit(700ms).has_value()) << "Enter must not close the clock";
    // With no file at this point, the values read below can come only from the close.
    EXPECT_FALSE(std::filesystem::exists(user.settingsPath())) << "nothing is written before the close";

    closeWithEsc(clock);
    const auto settings = user.settings();
    EXPECT_EQ(settings.at("X"), "1126");
    EXPECT_EQ(settings.at("Y"), "4");
    EXPECT_EQ(settings.at("Person"), "");
    EXPECT_EQ(settings.at("Sound"), "1");
    // Lookups by key say nothing about order or extra lines, so the whole text is compared as
    // well.
    EXPECT_EQ(user.readSettings(), "[Settings]\nX=1126\nY=4\nPerson=\nSound=1\n") << "written in this order";
}

// Alt+F4 reaches the clock as the window manager's close (openbox binds it).
TEST_F(ClockWindow, EscAndTheWindowManagersCloseBothWriteTheFourValues) {
    for (const char* key : {"Escape", "alt+F4"}) {
        // Without this, the text left by Escape would satisfy the check for alt+F4 even if that
        // close wrote nothing. In the first round there may be no file, which remove accepts.
        std::filesystem::remove(user.settingsPath());
        e2e::Clock clock(display, user);
        ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
        ASSERT_TRUE(e2e::eventually([&] { return clock.geometry().x == 1126; }));
        pressKey(clock, key);
        const auto code = clock.waitForExit(5s);
        ASSERT_TRUE(code.has_value()) << key << " did not close the clock";
        EXPECT_EQ(*code, 0) << clock.output();
        EXPECT_EQ(user.readSettings(), "[Settings]\nX=1126\nY=4\nPerson=\nSound=1\n") << key;
    }
}

TEST_F(ClockWindow, DraggingMovesTheClockAndTheNextStartRestoresThePlace) {
    {
        e2e::Clock clock(display, user);
        ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
        ASSERT_TRUE(e2e::eventually([&] { return clock.geometry().x == 1126; }));
        // The press at 1200,80 is 74,76 into the window at 1126,4. Releasing at 1000,300 with the
        // same grip puts the window at 926,224, which is 200 left and 220 down.
        display.x("xdotool mousemove 1200 80 mousedown 1 sleep 0.2 mousemove 1150 120 sleep 0.1 "
                  "mousemove 1050 200 sleep 0.1 mousemove 1000 300 sleep 0.2 mouseup 1");
        ASSERT_TRUE(e2e::eventually([&] {
            const e2e::Geometry g = clock.geometry();
            return g.x == 926 && g.y == 224;
        })) << "moved to " << clock.geometry().x << "," << clock.geometry().y;
        // The next frames land at the new place: the dial's rim shows there.
        const e2e::Bitmap face = e2e::readBmp(std::string(VELOMIRE_SOURCE_DIR) + "/res/bitmap130.bmp");
        EXPECT_TRUE(e2e::eventually([&] {
            const e2e::Picture moved = display.capture(926, 224, 150, 150);
            return moved.at(8, 75) == face.at(8, 75) && moved.at(141, 75) == face.at(141, 75) &&
                   moved.at(75, 141) == face.at(75, 141);
        })) << "the picture did not follow the window";
        // The old centre 1201,79 lies outside the moved window, which spans 926 to 1075 across and
        // 224 to 373 down.
        EXPECT_EQ(display.windowAt(1126 + 75, 4 + 75), display.rootWindow()) << "the old place is free";
        closeWithEsc(clock);
    }
    EXPECT_EQ(user.settings().at("X"), "926");
    EXPECT_EQ(user.settings().at("Y"), "224");

    // The same user gives the second clock the settings just written; a default start would land
    // at 1126,4 instead.
    e2e::Clock again(display, user);
    ASSERT_NE(again.waitForWindow(), 0u);
    EXPECT_TRUE(e2e::eventually([&] {
        const e2e::Geometry g = again.geometry();
        return g.x == 926 && g.y == 224;
    })) << "restored at " << again.geometry().x << "," << again.geometry().y;
}

TEST_F(ClockWindow, AfterADragNoToolTipShowsWhileThePointerIsElsewhere) {
    e2e::Clock clock(display, user);
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    ASSERT_TRUE(e2e::eventually([&] { return clock.geometry().x == 1126; }));
    // The pointer moves over the clock before the press and ends at 400,700, outside the window's
    // new square at 926,224. A tip seen after that cannot come from the pointer resting on the
    // clock.
    display.x("xdotool mousemove 1199 79 sleep 0.2 mousemove 1200 80 mousedown 1 sleep 0.2 mousemove 1150 120 sleep 0.1 "
              "mousemove 1050 200 sleep 0.1 mousemove 1000 300 sleep 0.2 mouseup 1 sleep 0.3 mousemove 400 700");
    ASSERT_TRUE(e2e::eventually([&] { return clock.geometry().x == 926; }));
    // Six looks half a second apart cover 3 s, so a tip that comes late is caught too.
    for (int check = 1; check <= 6; ++check) {
        e2e::run("sleep 0.5");
        EXPECT_EQ(shownToolTip(clock), "") << "a tool tip shows " << check * 0.5 << " s after the drag";
    }
    // Resting on the clock again shows the tip.
    display.x("xdotool mousemove 1000 300 sleep 0.1 mousemove 1001 301");
    // Seeing a tip here also proves that shownToolTip can find one, so the empty results above
    // mean something.
    EXPECT_TRUE(e2e::eventually([&] { return !shownToolTip(clock).empty(); }, 3s)) << "no tip on the clock";
    closeWithEsc(clock);
}

TEST_F(ClockWindow, GarbageSettingsGiveTheDefaults) {
    // Broken in many ways at once: a header without its bracket, control bytes, an empty X, a
    // doubled equals sign, then under a proper header a hexadecimal X, a bare minus for Y and a
    // word for Sound.
    std::string garbage = "[Settings\n\x01\x02=\xff\xfe\nX=\nY==7\n[Settings]\nX=0x10\nY=-\nSound=abc\n";
    // The zero bytes go in as a std::string with a length, since a literal would end at the first
    // one when appended; the last line holds an invalid UTF-8 sequence.
    garbage += std::string(200, '\0') + "\n[[[]]]\n=====\n\xc3\x28\n";
    user.writeSettings(garbage);
    e2e::Clock clock(display, user);
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    EXPECT_TRUE(e2e::eventually([&] {
        const e2e::Geometry g = clock.geometry();
        return g.x == 1126 && g.y == 4;
    }));
    closeWithEsc(clock);
    // The close rewrites the file, so the default 1 replaces abc.
    EXPECT_EQ(user.settings().at("Sound"), "1");
}

// Under a compositing manager the window has alpha: the desktop shows around
// the circle, the clock's picture inside it, and it goes on moving.
TEST_F(ClockWindow, UnderACompositingManagerTheDesktopShowsAroundTheRoundClockAndItRuns) {
    const pid_t compositor = e2e::spawn({"xcompmgr"}, {{"DISPLAY", display.name()}}, "", "");
    e2e::run("sleep 1");  // the manager owns its selection
    e2e::Clock clock(display, user);
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    e2e::run("sleep 1");
    const e2e::Picture first = clockPicture(clock);
    first.save(user.root() + "/../velomire-composited.png");
    const e2e::Rgb desktop = display.capture(0, 0, 1, 1).at(0, 0);  // the clock starts at the top right
    int outside = 0, desktopOutside = 0, inside = 0, drawnInside = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 150; ++x) {
            // Measured from the pixel's middle: pixel 0,0 is 74.5 away on both axes, about 105.4
            // in all, so outside; pixel 75,75 is about 0.7 away, so inside.
            const double fromCentre = std::hypot(x + 0.5 - 75, y + 0.5 - 75);
            const e2e::Rgb c = first.at(x, y);
            // The ring between 70 and 76 counts on neither side, so pixels on the rim itself
            // decide nothing.
            if (fromCentre > 76) ++outside, desktopOutside += c == desktop;
            if (fromCentre < 70) ++inside, drawnInside += c != desktop && c != e2e::Rgb{0, 0, 0};
        }
    EXPECT_EQ(desktopOutside, outside) << "the desktop around the circle";
    // Of the roughly 15,400 pixels within radius 70, a twentieth, about 770, may be black or match
    // the desktop, which leaves room for black in the picture itself.
    EXPECT_GE(drawnInside, inside * 95 / 100) << "the clock's picture inside it";
    EXPECT_TRUE(e2e::eventually(
        [&] {
            // One differing pixel in the square from 10 to 139 is enough to show that new frames
            // reach the screen.
            const e2e::Picture later = clockPicture(clock);
            for (int y = 10; y < 140; ++y)
                for (int x = 10; x < 140; ++x)
                    if (!(later.at(x, y) == first.at(x, y))) return true;
            return false;
        },
        3s))
        << "the picture stood still";
    closeWithEsc(clock);
    e2e::stop(compositor);
}

}  // namespace
