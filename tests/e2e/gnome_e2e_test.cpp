// The clock on GNOME Shell 43, headless, where it runs through Xwayland (the
// shell offers no layer shell): what mutter makes of its window, and what a
// user sees and does there. One shell serves the whole suite, a fresh clock
// each test.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "clock_fixture.h"
#include "gnome_shell.h"

using namespace std::chrono_literals;

namespace {

using Place = std::pair<std::string, std::string>;
using ShellWindow = e2e::GnomeShell::Window;

bool isBackground(e2e::Rgb c) { return c == e2e::GnomeShell::kBackground; }

class OnGnome : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        try {
            shell = std::make_unique<e2e::GnomeShell>();
        } catch (const std::exception& failure) {
            startFailure = failure.what();
        }
    }
    static void TearDownTestSuite() { shell.reset(); }

    void SetUp() override {
        ASSERT_TRUE(shell) << startFailure;
        shell->showWorkspace(0);
        shell->movePointer(1200, 900);
        logStart = shell->log().size();
    }

    static inline std::unique_ptr<e2e::GnomeShell> shell;
    static inline std::string startFailure;
    std::size_t logStart = 0;
    e2e::User user;
    std::optional<e2e::Display> xwayland;
    std::optional<e2e::Clock> clock;

    // The clock's window as the shell knows it, or another of the clock's
    // windows by its size.
    std::optional<ShellWindow> clockWindow(int width = 150, int height = 150) const {
        for (const ShellWindow& window : shell->windows())
            if (window.pid == clock->pid() && window.frame.width == width && window.frame.height == height)
                return window;
        return std::nullopt;
    }
    std::optional<ShellWindow> aboutBox() const { return clockWindow(370, 150); }

    // Whether the clock shows whole and round with its top-left at x, y: the
    // desktop outside its circle, the dial inside.
    bool roundAt(int x, int y, std::optional<e2e::Picture>* kept = nullptr) const {
        const e2e::Picture shot = shell->capture({x, y, 150, 150});
        if (kept) *kept = shot;
        int outside = 0, desktop = 0, inside = 0, drawn = 0;
        for (int py = 0; py < 150; ++py)
            for (int px = 0; px < 150; ++px) {
                const double fromCentre = std::hypot(px + 0.5 - 75, py + 0.5 - 75);
                if (fromCentre > 76) ++outside, desktop += isBackground(shot.at(px, py));
                if (fromCentre < 70) ++inside, drawn += !isBackground(shot.at(px, py));
            }
        return desktop == outside && drawn > inside * 95 / 100;
    }

    // The clock at its saved place, its window shown round there.
    bool startClockAt(int x, int y, int sound = 0) {
        user.writeSettings("[Settings]\nX=" + std::to_string(x) + "\nY=" + std::to_string(y) +
                           "\nSound=" + std::to_string(sound) + "\n");
        xwayland.emplace(e2e::ExistingServer{shell->xDisplay()});
        clock.emplace(*xwayland, user, shell->clientEnvironment());
        const bool shown = e2e::eventually([&] { return clockWindow().has_value() && roundAt(x, y); }, 20s);
        EXPECT_TRUE(shown) << "not round at " << x << "," << y << ": " << clock->output() << shell->log(logStart);
        return shown;
    }

    // A normal window of another program over the clock's place, until the
    // returned process ends.
    pid_t openNormalWindow(const e2e::Geometry& place) const {
        return e2e::spawn({"xmessage", "-name", "cover", "-geometry",
                           std::to_string(place.width) + "x" + std::to_string(place.height) + "+" +
                               std::to_string(place.x) + "+" + std::to_string(place.y),
                           "cover"},
                          shell->clientEnvironment(), "", "");
    }

    // Opens the About box from the menu by its keys (its second row) and waits
    // for it.
    std::optional<ShellWindow> openAboutBox(int x, int y) const {
        shell->movePointer(x + 75, y + 75);
        shell->click(3);
        if (!e2e::eventually([&] { return !isBackground(shell->capture({x + 200, y + 100, 1, 1}).at(0, 0)); }, 10s))
            return std::nullopt;
        for (const char* key : {"Down", "Down", "Return"}) shell->key(key);
        std::optional<ShellWindow> box;
        e2e::eventually([&] { return (box = aboutBox()).has_value(); }, 10s);
        return box;
    }

    // No window since the test began named as its owner (WM_TRANSIENT_FOR) a
    // window mutter does not manage: mutter logs each one.
    void expectNoOwnerRejected() const {
        const std::string log = shell->log(logStart);
        EXPECT_EQ(log.find("Invalid WM_TRANSIENT_FOR"), std::string::npos) << log;
    }

    // The area round the clock at x, y (and its menu when open), kept beside
    // the other tests' pictures (docs/ shows them).
    void keepPicture(const std::string& name, int x, int y, bool menu) const {
        shell->capture({x - 40, y - 30, menu ? 400 : 230, menu ? 345 : 210}).save(user.root() + "/../velomire-" + name);
    }
};

// A tool window there as on the X11 window managers: round at its saved place,
// on every workspace, above a normal window, in no task bar, overview or
// window switcher (all of which skip the task bar's skipped windows).
TEST_F(OnGnome, TheClockIsRoundAtItsPlaceAboveOtherWindowsOnEveryWorkspaceAndInNoSwitcher) {
    ASSERT_TRUE(startClockAt(300, 200));
    const ShellWindow window = *clockWindow();
    EXPECT_EQ(window.frame.x, 300);
    EXPECT_EQ(window.frame.y, 200);
    EXPECT_TRUE(window.onAllWorkspaces);
    EXPECT_TRUE(window.skipsTaskbar);
    EXPECT_FALSE(window.inWindowSwitcher);
    EXPECT_EQ(window.transientFor, "-");
    shell->movePointer(1200, 900);
    keepPicture("gnome-clock.png", 300, 200, false);

    const pid_t cover = openNormalWindow({200, 100, 500, 400});
    std::optional<ShellWindow> covering;
    ASSERT_TRUE(e2e::eventually(
        [&] {
            for (const ShellWindow& other : shell->windows())
                if (other.title == "cover") covering = other;
            return covering.has_value() && !isBackground(shell->capture({650, 450, 1, 1}).at(0, 0));
        },
        10s))
        << "no window over the clock's place";
    EXPECT_TRUE(covering->inWindowSwitcher) << "the switcher lists the other window";
    EXPECT_FALSE(covering->onAllWorkspaces);
    std::optional<e2e::Picture> above;
    EXPECT_TRUE(e2e::eventually([&] {
        above = shell->capture({300, 200, 150, 150});
        return !isBackground(above->at(75, 75)) && !isBackground(above->at(5, 5));
    })) << "no window round the clock";
    int dial = 0;
    for (int px = 10; px < 140; ++px) dial += !(above->at(px, 75) == above->at(5, 5));
    EXPECT_GT(dial, 100) << "the window over the clock";

    ASSERT_TRUE(shell->showWorkspace(1));
    EXPECT_TRUE(e2e::eventually(
        [&] {
            return roundAt(300, 200) && isBackground(shell->capture({650, 450, 1, 1}).at(0, 0));
        },
        10s))
        << "the clock not on the other workspace, or the window there too";
    shell->showWorkspace(0);
    e2e::stop(cover);
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"300", "200"}));
}

// The move is mutter's own (the window asks for it); Esc then closes the clock
// with the keyboard the press gave it, and the new place is saved.
TEST_F(OnGnome, ADragWithThePointerMovesTheClockAndEscClosesItSavingTheNewPlace) {
    ASSERT_TRUE(startClockAt(300, 200));
    shell->drag(375, 275, 200, 100);
    EXPECT_TRUE(e2e::eventually([&] {
        const std::optional<ShellWindow> window = clockWindow();
        return window && window->frame.x == 500 && window->frame.y == 300 && roundAt(500, 300);
    })) << "not moved round to 500,300";
    shell->key("Escape");
    const auto code = clock->waitForExit(5s);
    ASSERT_TRUE(code.has_value()) << "Esc did not close the clock";
    EXPECT_EQ(*code, 0) << clock->output();
    EXPECT_EQ(user.settings().at("X"), "500");
    EXPECT_EQ(user.settings().at("Y"), "300");
}

// The menu opens at the right press; Esc closes it with nothing chosen, and a
// click on an item chooses it (the chime's switch, its sixth row).
TEST_F(OnGnome, TheMenuOpensAtTheRightPressEscClosesItAndAClickChooses) {
    ASSERT_TRUE(startClockAt(300, 200));
    const auto menuShown = [&] { return !isBackground(shell->capture({500, 300, 1, 1}).at(0, 0)); };

    shell->movePointer(375, 275);
    shell->click(3);
    ASSERT_TRUE(e2e::eventually(menuShown, 10s)) << "no menu at the press";
    keepPicture("gnome-menu.png", 300, 200, true);
    shell->key("Escape");
    EXPECT_TRUE(e2e::eventually([&] { return !menuShown(); }, 5s)) << "Esc left the menu open";
    EXPECT_FALSE(clock->waitForExit(300ms).has_value()) << "Esc in the menu closed the clock";

    shell->click(3);
    ASSERT_TRUE(e2e::eventually(menuShown, 10s)) << "no menu the second time";
    shell->movePointer(453, 390);
    shell->movePointer(455, 390);
    shell->click(1);
    EXPECT_TRUE(e2e::eventually([&] { return !menuShown(); }, 5s)) << "the click left the menu open";
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"300", "200"}));
    EXPECT_EQ(user.settings().at("Sound"), "1");
}

// The tool tip, a window of the clock's own titled with its text and owned by
// the clock, shows below the resting pointer.
TEST_F(OnGnome, TheToolTipShowsBelowTheRestingPointer) {
    ASSERT_TRUE(startClockAt(300, 200));
    const auto tip = [&]() -> std::optional<ShellWindow> {
        for (const ShellWindow& window : shell->windows())
            if (window.pid == clock->pid() && window.title != "Velomire" && !window.title.empty()) return window;
        return std::nullopt;
    };
    shell->movePointer(370, 270);
    shell->movePointer(375, 275);
    std::optional<ShellWindow> shown;
    ASSERT_TRUE(e2e::eventually([&] { return (shown = tip()).has_value(); }, 5s)) << "no tool tip";
    EXPECT_NEAR(shown->frame.x, 375, 40);
    EXPECT_GT(shown->frame.y, 275);
    EXPECT_LT(shown->frame.y, 275 + 60);
    // mutter lists a window once it is mapped, which may be before its first picture.
    EXPECT_TRUE(e2e::eventually(
        [&] {
            const e2e::Picture seen =
                shell->capture({shown->frame.x, shown->frame.y, shown->frame.width, shown->frame.height});
            return !isBackground(seen.at(seen.width() / 2, seen.height() / 2));
        },
        2s))
        << "the tip not on the screen";
    EXPECT_EQ(shown->transientFor, "Velomire");
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"300", "200"}));
    expectNoOwnerRejected();
}

// The About box is transient for the clock, and neither the clock nor its menu
// names a window mutter rejects; the box's activation must not take the clock off the other workspaces
// (mutter moves an activated transient's owner to the current workspace).
TEST_F(OnGnome, AfterTheAboutBoxTheClockIsStillOnEveryWorkspace) {
    ASSERT_TRUE(startClockAt(300, 200));
    const std::optional<ShellWindow> box = openAboutBox(300, 200);
    ASSERT_TRUE(box.has_value()) << "no About box: " << clock->output();
    EXPECT_EQ(box->transientFor, "Velomire");
    EXPECT_TRUE(box->skipsTaskbar);
    EXPECT_FALSE(box->inWindowSwitcher);
    const e2e::Geometry panel{box->frame.x + 260, box->frame.y + 75, 1, 1};
    EXPECT_TRUE(e2e::eventually([&] { return !isBackground(shell->capture(panel).at(0, 0)); })) << "the box unseen";

    shell->movePointer(panel.x, panel.y);
    shell->click(1);
    EXPECT_TRUE(e2e::eventually([&] { return !aboutBox().has_value(); }, 5s)) << "a click left the box open";
    shell->movePointer(1200, 900);
    const std::optional<ShellWindow> window = clockWindow();
    ASSERT_TRUE(window.has_value());
    EXPECT_TRUE(window->onAllWorkspaces) << "on workspace " << window->workspace << " alone";
    ASSERT_TRUE(shell->showWorkspace(1));
    EXPECT_TRUE(e2e::eventually([&] { return roundAt(300, 200); }, 5s)) << "the clock not on the other workspace";
    shell->showWorkspace(0);
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"300", "200"}));

    expectNoOwnerRejected();
    EXPECT_EQ(clock->output(), "") << "the clock warned";
}

}  // namespace
