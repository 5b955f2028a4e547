// The clock in Wayland sessions: which backend it takes, and how it runs on a
// Wayland compositor natively (weston, headless).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>
#include <tuple>

#include "clock_fixture.h"
#include "overlay_checks.h"
#include "sway.h"

using namespace std::chrono_literals;
using e2e::backgroundOutsideTheCircle;
using e2e::crop;
using e2e::kInsideTheCircle;
using e2e::sameInsideTheCircle;
using e2e::settingsAt;
using e2e::shownAt;

namespace {

using Place = std::pair<std::string, std::string>;
const std::string kSource = VELOMIRE_SOURCE_DIR;
const std::string kNeedsMessage =
    "velomire: needs an X11 display, or a Wayland display and Qt's Wayland platform plugin\n";

// ---- The backend ----

// Qt's X11 backend is chosen by the clock itself, so the toolkit's own choice
// on a Wayland session never applies.
TEST(WaylandSession, WithAnXServerReachableTheClockRunsOnX11) {
    e2e::Display display;
    e2e::User user;
    e2e::Clock clock(display, user,
                     {{"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}});
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    EXPECT_TRUE(e2e::eventually([&] { return clock.geometry().width == 150; }));
    EXPECT_EQ(e2e::placeAtTheEnd(clock, user), (Place{"1126", "4"}));
}

// Without an X server, and where Qt's Wayland plugin or the compositor is
// missing, the clock says what it needs in one line and ends, where Qt would
// abort with a core dump.
void expectTheClockSaysWhatItNeeds(e2e::Clock& clock, const e2e::User& user) {
    const auto code = clock.waitForExit(10s);
    ASSERT_TRUE(code.has_value()) << clock.output();
    EXPECT_EQ(*code, 1) << clock.output();
    EXPECT_EQ(clock.output(), kNeedsMessage);
    EXPECT_FALSE(std::filesystem::exists(user.settingsPath()));
}

// The plugin is hidden from the clock alone, in a mount namespace of its own.
TEST(WaylandSession, WithoutAnXServerOrTheWaylandPluginTheClockSaysSoAndEnds) {
    e2e::Compositor compositor;
    const e2e::Display noX(e2e::ExistingServer{""});
    e2e::User user;
    const std::string hidePlugins = "mount -t tmpfs none '" VELOMIRE_QT_PLATFORM_PLUGINS "' && exec \"$0\"";
    e2e::Clock clock(
        noX, user, compositor.clientEnvironment(), {},
        e2e::Launch{.under = {"unshare", "--user", "--map-root-user", "--mount", "sh", "-c", hidePlugins}});
    expectTheClockSaysWhatItNeeds(clock, user);
}

TEST(WaylandSession, WithoutAnXServerOrAnAnsweringCompositorTheClockSaysSoAndEnds) {
    const e2e::Display noX(e2e::ExistingServer{""});
    e2e::User user;
    e2e::Clock clock(noX, user, {{"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", user.root() + "/no-compositor"}});
    expectTheClockSaysWhatItNeeds(clock, user);
}

bool isBackground(e2e::Rgb c) { return c == e2e::Compositor::kBackground; }

// The output's colour as it is or under a compositor's shadow: darker, never
// black, white or the clock's own.
bool isBackgroundOrShadow(e2e::Rgb c) {
    const e2e::Rgb b = e2e::Compositor::kBackground;
    return c == b || (c.b <= b.b && c.b > 2 * c.r - 8 && c.b > c.g && c.r + c.g + c.b > 24);
}

// The clock shows whole on the output, with the output's colour all round it
// inside its square; the last screenshot is kept at `path`.
template <class Capture>
void expectRoundOnTheOutput(Capture capture, const std::string& path) {
    std::optional<e2e::Picture> shot;
    std::optional<e2e::Geometry> at;
    int checked = 0, matched = -1;
    e2e::eventually(
        [&] {
            shot = capture();
            at = shownAt(*shot, isBackgroundOrShadow);
            if (!at || at->width != 150 || at->height != 150) return false;
            std::tie(checked, matched) = backgroundOutsideTheCircle(*shot, *at, isBackgroundOrShadow);
            return matched == checked;
        },
        15s);
    shot->save(path);
    ASSERT_TRUE(at && at->width == 150 && at->height == 150) << "not shown whole";
    EXPECT_GT(checked, 3000);
    EXPECT_EQ(matched, checked) << "the output's colour outside the circle";
    // The frames reach the screen too, not just the first picture.
    const auto changedInside = [&](const e2e::Picture& later) {
        for (int y = 10; y < 140; ++y)
            for (int x = 10; x < 140; ++x)
                if (!(later.at(at->x + x, at->y + y) == shot->at(at->x + x, at->y + y))) return true;
        return false;
    };
    EXPECT_TRUE(e2e::eventually([&] { return changedInside(capture()); }, 3s)) << "the picture stood still";
}

// The clock's window is an X11 window on Xwayland's display. (weston's X11
// window manager places X11 windows itself and never tells them where.)
TEST(WaylandSession, WithXwaylandBesideTheCompositorTheClockRunsOnX11) {
    e2e::Compositor compositor(e2e::Compositor::X::Xwayland);
    const e2e::Display xwayland(e2e::ExistingServer{compositor.xDisplay()});
    e2e::User user;
    e2e::Clock clock(xwayland, user, compositor.clientEnvironment());
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output() << compositor.log();
    EXPECT_TRUE(e2e::eventually([&] { return clock.geometry().width == 150; }));
}

// A compositor under Xwayland may ignore the X server's Shape: the window's
// outside must be transparent by its alpha, not a black or white square.
TEST(WaylandSession, UnderXwaylandTheOutputShowsAroundTheRoundClockAndItRuns) {
    e2e::Compositor compositor(e2e::Compositor::X::Xwayland);
    const e2e::Display xwayland(e2e::ExistingServer{compositor.xDisplay()});
    e2e::User user;
    e2e::Clock clock(xwayland, user, compositor.clientEnvironment());
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output() << compositor.log();
    // weston places X11 windows itself and never tells them where: the clock
    // is the round thing on the output, whatever shadow the compositor adds.
    expectRoundOnTheOutput([&] { return compositor.capture(); }, user.root() + "/../velomire-xwayland.png");
}

// sway ignores the X server's Shape for Xwayland's windows.
TEST(WaylandSession, UnderSwaysXwaylandTheOutputShowsAroundTheRoundClockAndItRuns) {
    e2e::Sway sway;
    const e2e::Display xwayland(e2e::ExistingServer{sway.xDisplay()});
    e2e::User user;
    e2e::Clock clock(xwayland, user);
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output() << sway.log();
    expectRoundOnTheOutput([&] { return sway.capture(); }, user.root() + "/../velomire-sway-xwayland.png");
}

// ---- Natively on a Wayland compositor ----

class NativeWayland : public ::testing::Test {
protected:
    e2e::Compositor compositor;
    const e2e::Display noX{e2e::ExistingServer{""}};
    e2e::User user;
};

// A compositor blends a window's pixels with what lies behind by their alpha:
// the face must show in its own colours, and the output's colour only outside
// the circle.
TEST_F(NativeWayland, ThePictureIsOpaqueInsideTheRoundShape) {
    e2e::Clock clock(noX, user, compositor.clientEnvironment());
    std::optional<e2e::Picture> shot;
    std::optional<e2e::Geometry> at;
    ASSERT_TRUE(e2e::eventually(
        [&] {
            shot = compositor.capture();
            at = shownAt(*shot, isBackground);
            return at && at->width == 150 && at->height == 150;
        },
        15s))
        << "never shown whole: " << clock.output() << compositor.log();
    shot->save(user.root() + "/../velomire-wayland.png");

    const e2e::Bitmap face = e2e::readBmp(kSource + "/res/bitmap130.bmp");
    auto isHand = [](e2e::Rgb c) {
        return c == e2e::Rgb{255, 192, 192} || c == e2e::Rgb{192, 192, 255} || c == e2e::Rgb{192, 255, 192} ||
               c == e2e::Rgb{0, 0, 0};
    };
    int faceChecked = 0, faceMatched = 0, outsideChecked = 0, outsideMatched = 0;
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 150; ++x) {
            const e2e::Rgb shown = shot->at(at->x + x, at->y + y);
            const double fromCentre = std::hypot(x + 0.5 - 75, y + 0.5 - 75);
            const bool inPerson = x >= 37 && x < 112 && y >= 25 && y < 125;
            if (fromCentre > 76) {
                ++outsideChecked;
                outsideMatched += shown == e2e::Compositor::kBackground;
            } else if (fromCentre < 74 && !inPerson && !isHand(shown) && face.at(x, y) != face.at(0, 0)) {
                ++faceChecked;
                faceMatched += shown == face.at(x, y);
            }
        }
    }
    EXPECT_GT(faceChecked, 3000);
    EXPECT_GE(faceMatched, faceChecked * 98 / 100) << "the face in its own colours";
    EXPECT_GT(outsideChecked, 3000);
    EXPECT_EQ(outsideMatched, outsideChecked) << "the output's colour outside the circle";
}

// The compositor tells no client where its window is: the place saved at the
// end is the one the clock was given, never 0,0.
TEST_F(NativeWayland, ThePlaceTheCompositorDoesNotReportIsKeptAsSaved) {
    user.writeSettings("[Settings]\nX=300\nY=200\nSound=0\n");
    e2e::Clock clock(noX, user, compositor.clientEnvironment());
    ASSERT_TRUE(e2e::eventually([&] { return shownAt(compositor.capture(), isBackground).has_value(); }, 15s))
        << "never shown: " << clock.output() << compositor.log();
    EXPECT_EQ(e2e::placeAtTheEnd(clock, user), (Place{"300", "200"}));
    EXPECT_EQ(user.settings().at("Sound"), "0");
}

// ---- Natively on sway, through the layer shell ----

// A pointer and a keyboard of the tests' own on sway's seat, driven a line at
// a time (see the virtual input's commands), each followed by a pause.
class VirtualInput : public e2e::InputClient {
public:
    explicit VirtualInput(const e2e::Sway& sway) : InputClient(sway.asClient(VELOMIRE_TEST_VIRTUAL_INPUT)) {}

    // A press of the left button at x, y, a move by dx, dy in twenty steps,
    // and the release.
    void drag(int x, int y, int dx, int dy) {
        (*this)("move " + std::to_string(x) + " " + std::to_string(y));
        (*this)("press left", 100ms);
        for (int step = 1; step <= 20; ++step)
            (*this)("move " + std::to_string(x + dx * step / 20) + " " + std::to_string(y + dy * step / 20), 30ms);
        (*this)("release left");
    }
};

// An X server answers too (sway's Xwayland), yet the layer shell comes first.
template <int Outputs>
class OnSwayWithOutputs : public ::testing::Test {
protected:
    e2e::Sway sway{Outputs};
    const e2e::Display xwayland{e2e::ExistingServer{sway.xDisplay()}};
    e2e::User user;
    std::optional<e2e::Clock> clock;

    // Where the clock shows whole and round, and nothing else, on the output
    // (on the first `width` columns, where given), once it does.
    std::optional<e2e::Geometry> roundAt(std::optional<e2e::Picture>& shot, int width = 0) {
        std::optional<e2e::Geometry> at;
        const bool round = e2e::eventually(
            [&] {
                shot = sway.capture();
                if (width > 0) shot = crop(*shot, {0, 0, width, shot->height()});
                at = shownAt(*shot, isBackground);
                return at && at->width == 150 && at->height == 150 &&
                       backgroundOutsideTheCircle(*shot, *at, isBackgroundOrShadow).first ==
                           backgroundOutsideTheCircle(*shot, *at, isBackgroundOrShadow).second;
            },
            15s);
        return round ? at : std::nullopt;
    }

    // The clock at its saved place, without its chime unless told.
    void startClockAt(int x, int y, int sound = 0) {
        user.writeSettings(settingsAt(x, y, sound));
        clock.emplace(xwayland, user, sway.clientEnvironment());
    }

    // The clock at 300,200; whether it shows round there.
    bool startRoundClock() {
        startClockAt(300, 200);
        std::optional<e2e::Picture> shot;
        const bool round = roundAt(shot).has_value();
        EXPECT_TRUE(round) << clock->output() << sway.log();
        return round;
    }

    // A normal window of another program, once sway has it; it ends with
    // sway, where a failed assertion leaves it.
    std::optional<pid_t> openNormalWindow() {
        const pid_t window = e2e::spawn({"sh", "-c", sway.asClient("weston-fullscreen")}, {}, user.root(), "");
        const bool open = e2e::eventually(
            [&] {
                return sway.message("-t get_tree").find(std::string("\"") + kWindowAppId + '"') != std::string::npos;
            },
            10s);
        return open ? std::optional(window) : std::nullopt;
    }
    static constexpr const char* kWindowAppId = "org.freedesktop.weston.fullscreen";

    bool aboutPanelShown() { return !isBackground(sway.capture().at(700, 440)); }

    // Opens the About box by the menu's second row, with the clock at 300,200.
    bool openAboutBox(VirtualInput& input) {
        input("move 375 275");
        input("click right");
        input("move 453 317");
        input("move 455 317");
        input("click left");
        return e2e::eventually([&] { return aboutPanelShown(); }, 10s);
    }
};

using OnSway = OnSwayWithOutputs<1>;
// The second output right of the first.
using OnTwoSwayOutputs = OnSwayWithOutputs<2>;

// Nor has it an entry in a task bar: beside a normal window, the window alone
// is listed.
TEST_F(OnSway, TheClockIsAnOverlayAtItsSavedPlaceRoundAndNoWindowOfTheCompositorNorOfATaskBar) {
    startClockAt(300, 200);
    std::optional<e2e::Picture> shot;
    const std::optional<e2e::Geometry> at = roundAt(shot);
    shot->save(user.root() + "/../velomire-sway-layer-shell.png");
    ASSERT_TRUE(at.has_value()) << clock->output() << sway.log();
    EXPECT_EQ(at->x, 300);
    EXPECT_EQ(at->y, 200);
    EXPECT_EQ(sway.message("-t get_tree").find("\"shell\""), std::string::npos) << "a window in sway's tree";

    const std::optional<pid_t> window = openNormalWindow();
    ASSERT_TRUE(window.has_value()) << "no window";
    std::string listed;
    EXPECT_TRUE(e2e::eventually([&] { return (listed = sway.toplevels()).find(kWindowAppId) != std::string::npos; }))
        << "the window not listed: " << listed;
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 1) << "listed: " << listed;
    e2e::stop(*window);
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"300", "200"}));
}

TEST_F(OnSway, TheClockStaysInSightAboveAFullScreenWindowAndOnAnotherWorkspace) {
    startClockAt(300, 200);
    std::optional<e2e::Picture> alone;
    const std::optional<e2e::Geometry> at = roundAt(alone);
    ASSERT_TRUE(at.has_value()) << clock->output() << sway.log();

    const std::optional<pid_t> window = openNormalWindow();
    ASSERT_TRUE(window.has_value()) << "no window";
    ASSERT_NE(sway.message(std::string("'[app_id=") + kWindowAppId + "]' fullscreen enable").find("\"success\": true"),
              std::string::npos);
    std::optional<e2e::Picture> covered;
    EXPECT_TRUE(e2e::eventually(
        [&] {
            covered = sway.capture();
            return !isBackground(covered->at(10, 10)) &&
                   sameInsideTheCircle(*alone, *covered, *at) > kInsideTheCircle * 9 / 10;
        },
        10s))
        << "the clock under the full-screen window";
    covered->save(user.root() + "/../velomire-sway-above-full-screen.png");

    sway.message("workspace 2");
    EXPECT_TRUE(e2e::eventually(
        [&] {
            const e2e::Picture elsewhere = sway.capture();
            return isBackground(elsewhere.at(10, 10)) &&
                   sameInsideTheCircle(*alone, elsewhere, *at) > kInsideTheCircle * 9 / 10;
        },
        10s))
        << "the clock not on the other workspace";
    e2e::stop(*window);
}

TEST_F(OnSway, ADragWithThePointerMovesTheClockAndTheNewPlaceIsSaved) {
    ASSERT_TRUE(startRoundClock());
    std::optional<e2e::Picture> shot;

    VirtualInput input(sway);
    input.drag(375, 275, 200, 100);

    const std::optional<e2e::Geometry> at = roundAt(shot);
    shot->save(user.root() + "/../velomire-sway-dragged.png");
    ASSERT_TRUE(at.has_value()) << clock->output();
    EXPECT_EQ(at->x, 500);
    EXPECT_EQ(at->y, 300);
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"500", "300"}));
}

// The compositor going away is the display going away: whether the session
// ends (a log-out), sway is told to end, or it dies, and whatever the clock is
// doing then, the place it was moved to is saved.
struct CompositorEnd {
    const char* name;
    int signal;  // 0: a log-out
    enum { Idle, MenuOpen, MidDrag } clock;
};

void PrintTo(const CompositorEnd& end, std::ostream* out) { *out << end.name; }

class SwayEnds : public OnSway, public ::testing::WithParamInterface<CompositorEnd> {};

TEST_P(SwayEnds, TheClockEndsAndKeepsItsNewPlace) {
    ASSERT_TRUE(startRoundClock());
    VirtualInput input(sway);
    std::optional<e2e::Picture> shot;
    if (GetParam().clock == CompositorEnd::MidDrag) {
        input("move 375 275");
        input("press left", 100ms);
        for (int step = 1; step <= 10; ++step) input("move " + std::to_string(375 + 10 * step) + " 275", 30ms);
    } else {
        input.drag(375, 275, 200, 100);
    }
    const std::optional<e2e::Geometry> at = roundAt(shot);
    ASSERT_TRUE(at.has_value()) << clock->output();
    ASSERT_NE(at->x, 300) << "the drag did not move the clock";
    if (GetParam().clock == CompositorEnd::MenuOpen) {
        input("move " + std::to_string(at->x + 75) + " " + std::to_string(at->y + 75));
        input("click right");
        ASSERT_TRUE(e2e::eventually([&] { return !isBackground(sway.capture().at(at->x + 200, at->y + 100)); }, 10s))
            << "no menu";
    }

    sway.end(GetParam().signal);
    const auto code = clock->waitForExit(10s);
    ASSERT_TRUE(code.has_value()) << "the clock did not end";
    EXPECT_EQ(*code, 1) << "ended in order, not by a crash: " << clock->output();
    auto saved = user.settings();
    EXPECT_EQ((Place{saved["X"], saved["Y"]}), (Place{std::to_string(at->x), std::to_string(at->y)}))
        << clock->output();
}

INSTANTIATE_TEST_SUITE_P(
    Clock, SwayEnds,
    ::testing::Values(CompositorEnd{"ALogOutWithTheClockIdle", 0, CompositorEnd::Idle},
                      CompositorEnd{"ALogOutMidDrag", 0, CompositorEnd::MidDrag},
                      CompositorEnd{"TermWithTheMenuOpen", SIGTERM, CompositorEnd::MenuOpen},
                      CompositorEnd{"KilledMidDrag", SIGKILL, CompositorEnd::MidDrag}),
    [](const ::testing::TestParamInfo<CompositorEnd>& info) { return std::string(info.param.name); });

// The menu's part right of the clock, from the press at 375,275 down: opaque
// and in the menu's own colours. A picture the compositor blended would show
// the output through its dark pixels and lighten its grey rows to white; only
// the separators' light lines are white across.
void expectTheMenuOpaque(const e2e::Picture& shot) {
    int right = 452, bottom = 277;
    // Along the frame, which no item covers.
    while (right < shot.width() && !isBackground(shot.at(right, 277))) ++right;
    while (bottom < shot.height() && !isBackground(shot.at(right - 2, bottom))) ++bottom;
    ASSERT_GT(right, 560);
    ASSERT_GT(bottom, 430);
    int output = 0, whiteRows = 0;
    for (int y = 277; y < bottom; ++y) {
        int white = 0;
        for (int x = 452; x < right; ++x) {
            output += isBackground(shot.at(x, y));
            white += shot.at(x, y) == e2e::Rgb{255, 255, 255};
        }
        whiteRows += white > (right - 452) / 2;
    }
    EXPECT_EQ(output, 0) << "the output through the menu";
    EXPECT_LE(whiteRows, 4) << "white where the menu is grey";
}

// The menu is a popup of the overlay: it opens at the right press (right of
// the circle, where the desktop showed), a left click on an item chooses it,
// and a press on the desktop closes it with nothing chosen.
TEST_F(OnSway, TheMenuOpensAtTheRightPressALeftClickChoosesAndAPressElsewhereDismisses) {
    ASSERT_TRUE(startRoundClock());
    const auto menuShown = [&] { return !isBackground(sway.capture().at(500, 300)); };

    VirtualInput input(sway);
    input("move 375 275");
    input("click right");
    ASSERT_TRUE(e2e::eventually(menuShown, 10s)) << "no menu at the press";
    const e2e::Picture menu = sway.capture();
    menu.save(user.root() + "/../velomire-sway-menu.png");
    expectTheMenuOpaque(menu);
    input("move 900 700");
    input("click left");
    EXPECT_TRUE(e2e::eventually([&] { return !menuShown(); }, 10s)) << "the press elsewhere left the menu open";

    input("move 375 275");
    input("click right");
    ASSERT_TRUE(e2e::eventually(menuShown, 10s)) << "no menu the second time";
    // The sound item, the sixth row.
    input("move 453 390");
    input("move 455 390");
    input("click left");
    EXPECT_TRUE(e2e::eventually([&] { return !menuShown(); }, 10s)) << "the menu stayed open";
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"300", "200"}));
    EXPECT_EQ(user.settings().at("Sound"), "1");
}

// The menu's looks are compared as it opens, then with the keyboard's
// highlight on an item with a submenu, its picture and arrow in the
// highlight's colours.
const std::vector<std::string> kMenuKeys[] = {{}, {"Down", "Down", "Down"}};

// The menu as X11 shows it, under a private X server with openbox: its
// window's pixels after each of kMenuKeys, opened by a right press at `press`
// on the clock at 300,200 with its chime on. The press is on the menu's
// corner, which highlights nothing.
std::vector<e2e::Picture> menuOnX11(const e2e::Geometry& press) {
    const e2e::Display display;
    const e2e::User user;
    user.writeSettings(settingsAt(300, 200, 1));
    e2e::Clock clock(display, user);
    if (clock.waitForWindow() == 0) return {};
    display.x("xdotool mousemove " + std::to_string(press.x) + " " + std::to_string(press.y) + " click 3");
    std::optional<e2e::Geometry> menu;
    if (!e2e::eventually([&] { return (menu = display.visibleWindowNamed("Velomire menu")).has_value(); }, 5s))
        return {};
    std::vector<e2e::Picture> pictures;
    for (const std::vector<std::string>& keys : kMenuKeys) {
        for (const std::string& key : keys) display.x("xdotool key " + key);
        display.x("sleep 0.5");  // for the menu to be drawn again
        pictures.push_back(display.capture(menu->x, menu->y, menu->width, menu->height));
    }
    return pictures;
}

// The pixels of `part` that differ from `whole` with its top-left at x, y.
int differentPixels(const e2e::Picture& whole, const e2e::Picture& part, int x, int y) {
    int different = 0;
    for (int py = 0; py < part.height(); ++py)
        for (int px = 0; px < part.width(); ++px) different += !(whole.at(x + px, y + py) == part.at(px, py));
    return different;
}

// Where `part` shows best in `whole`, its top-left within `reach` of `near`.
e2e::Geometry bestPlace(const e2e::Picture& whole, const e2e::Picture& part, const e2e::Geometry& near, int reach) {
    e2e::Geometry best{near.x, near.y, part.width(), part.height()};
    int fewest = part.width() * part.height() + 1;
    for (int y = near.y - reach; y <= near.y + reach; ++y)
        for (int x = near.x - reach; x <= near.x + reach; ++x)
            if (const int different = differentPixels(whole, part, x, y); different < fewest) {
                fewest = different;
                best.x = x, best.y = y;
            }
    return best;
}

// The menu on sway is the menu on X11, pixel for pixel: its frame, the item
// pictures, the check mark, the arrows and the highlight, in the same colours.
// Neither sway nor openbox draws a frame or a shadow round a popup, so no
// pixel is left out.
TEST_F(OnSway, TheMenuShowsPixelForPixelAsOnX11) {
    const e2e::Geometry press{375, 275, 0, 0};
    const std::vector<e2e::Picture> onX11 = menuOnX11(press);
    ASSERT_EQ(onX11.size(), std::size(kMenuKeys)) << "no menu on X11";
    ASSERT_GT(onX11[0].width(), 200);

    startClockAt(300, 200, 1);
    std::optional<e2e::Picture> shot;
    ASSERT_TRUE(roundAt(shot).has_value()) << clock->output() << sway.log();
    VirtualInput input(sway);
    input("move " + std::to_string(press.x) + " " + std::to_string(press.y));
    input("click right");
    ASSERT_TRUE(e2e::eventually([&] { return !isBackground(sway.capture().at(500, 300)); }, 10s)) << "no menu";
    input("move 900 700");  // grim's pictures show the pointer
    const e2e::Geometry at = bestPlace(sway.capture(), onX11[0], press, 16);
    EXPECT_EQ(at.x, press.x);
    EXPECT_EQ(at.y, press.y);
    for (std::size_t picture = 0; picture < onX11.size(); ++picture) {
        for (const std::string& key : kMenuKeys[picture]) input("key " + key, 100ms);
        int different = -1;
        e2e::eventually(
            [&] { return (different = differentPixels(*(shot = sway.capture()), onX11[picture], at.x, at.y)) == 0; });
        const std::string name = "/../velomire-menu-compared-" + std::to_string(picture);
        onX11[picture].save(user.root() + name + "-x11.png");
        crop(*shot, at).save(user.root() + name + "-sway.png");
        EXPECT_EQ(different, 0) << "of " << at.width * at.height << " pixels, in picture " << picture;
    }
}

// The tool tip is a popup of the overlay, below the resting pointer, and goes
// when the pointer leaves the clock.
TEST_F(OnSway, TheToolTipShowsBelowTheRestingPointerAndGoesWhenItLeaves) {
    ASSERT_TRUE(startRoundClock());
    // Right of the circle, a little below the pointer: where the tip runs on,
    // light as tool tips are. The output shows far from it.
    const auto tipShown = [&] {
        const e2e::Picture now = sway.capture();
        if (!isBackground(now.at(900, 100)) || !isBackground(now.at(400, 600))) return false;
        for (int y = 295; y < 335; ++y)
            for (int x = 455; x < 480; ++x)
                if (const e2e::Rgb c = now.at(x, y); c.r > 200 && c.g > 200 && c.b > 180) return true;
        return false;
    };

    VirtualInput input(sway);
    input("move 370 270");
    input("move 375 275");
    ASSERT_TRUE(e2e::eventually(tipShown, 5s)) << "no tool tip: " << clock->output();
    sway.capture().save(user.root() + "/../velomire-sway-tool-tip.png");
    input("move 900 700");
    EXPECT_TRUE(e2e::eventually([&] { return !tipShown(); }, 5s)) << "the tip stayed";
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"300", "200"}));
}

// The menu's keys work as on X11: Down moves the highlight, Right opens a
// submenu, Esc closes a level, Enter chooses.
TEST_F(OnSway, TheMenusKeysMoveOpenCloseAndChoose) {
    ASSERT_TRUE(startRoundClock());
    const auto shownAt = [&](int x, int y) { return !isBackground(sway.capture().at(x, y)); };
    const auto menuShown = [&] { return shownAt(500, 300); };
    // Right of the menu, by the characters' row.
    const auto submenuShown = [&] { return shownAt(650, 380); };

    VirtualInput input(sway);
    input("move 375 275");
    input("click right");
    ASSERT_TRUE(e2e::eventually(menuShown, 10s)) << "no menu at the press";
    for (const char* key : {"Down", "Down", "Down", "Down", "Right"}) input(std::string("key ") + key, 100ms);
    EXPECT_TRUE(e2e::eventually(submenuShown, 5s)) << "Right opened no submenu";
    sway.capture().save(user.root() + "/../velomire-sway-submenu.png");
    input("key Escape");
    EXPECT_TRUE(e2e::eventually([&] { return !submenuShown() && menuShown(); }, 5s)) << "Esc left the submenu";
    input("key Escape");
    EXPECT_TRUE(e2e::eventually([&] { return !menuShown(); }, 5s)) << "Esc left the menu";

    input("click right");
    ASSERT_TRUE(e2e::eventually(menuShown, 10s)) << "no menu the second time";
    // The sound item.
    for (const char* key : {"Down", "Down", "Down", "Down", "Down", "Return"}) input(std::string("key ") + key, 100ms);
    EXPECT_TRUE(e2e::eventually([&] { return !menuShown(); }, 5s)) << "Enter left the menu open";
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"300", "200"}));
    EXPECT_EQ(user.settings().at("Sound"), "1");
}

// The menu's move follows the arrows by the overlay's margins, a step of
// 8 pixels each, and Enter keeps the place.
constexpr int kArrowStep = 8;

TEST_F(OnSway, TheMenusMoveFollowsTheArrowsAndEnterKeepsThePlace) {
    ASSERT_TRUE(startRoundClock());
    std::optional<e2e::Picture> shot;

    VirtualInput input(sway);
    input("move 375 275");
    input("click right");
    ASSERT_TRUE(e2e::eventually([&] { return !isBackground(sway.capture().at(500, 300)); }, 10s)) << "no menu";
    // The move item, the seventh.
    for (int row = 0; row < 7; ++row) input("key Down", 100ms);
    input("key Return");
    for (const char* key : {"Right", "Right", "Right", "Down", "Down", "Return"})
        input(std::string("key ") + key, 100ms);

    const std::optional<e2e::Geometry> at = roundAt(shot);
    ASSERT_TRUE(at.has_value()) << clock->output();
    EXPECT_EQ(at->x, 300 + 3 * kArrowStep);
    EXPECT_EQ(at->y, 200 + 2 * kArrowStep);
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user),
              (Place{std::to_string(300 + 3 * kArrowStep), std::to_string(200 + 2 * kArrowStep)}));
}

// On an output at twice the density the overlay's 150 x 150 are logical
// pixels: it fills 300 x 300 of the output at twice its saved place, each of
// its pixels a sharp square of four, as on X11's scaled screens, never the
// compositor's blur of a picture at the output's own density.
TEST_F(OnSway, OnAnOutputAtTwiceTheDensityTheClockIsTwiceAsLargeAndSharp) {
    sway.message("output '*' scale 2");
    startClockAt(100, 50);
    std::optional<e2e::Picture> shot;
    std::optional<e2e::Geometry> at;
    e2e::eventually(
        [&] {
            shot = sway.capture();
            at = shownAt(*shot, isBackground);
            return at && at->width == 300 && at->height == 300;
        },
        15s);
    shot->save(user.root() + "/../velomire-sway-scaled.png");
    ASSERT_TRUE(at.has_value()) << clock->output() << sway.log();
    EXPECT_EQ(at->width, 300);
    EXPECT_EQ(at->x, 200);
    EXPECT_EQ(at->y, 100);

    // Squares of four at the face's edges (where a square differs from the
    // next), inside the circle.
    int edges = 0, sharp = 0;
    for (int y = 0; y < 148; ++y)
        for (int x = 0; x < 148; ++x) {
            if (std::hypot(x + 0.5 - 75, y + 0.5 - 75) > 70) continue;
            const auto pixel = [&](int px, int py) { return shot->at(at->x + px, at->y + py); };
            if (pixel(2 * x, 2 * y) == pixel(2 * x + 2, 2 * y)) continue;
            ++edges;
            sharp += pixel(2 * x, 2 * y) == pixel(2 * x + 1, 2 * y) && pixel(2 * x, 2 * y) == pixel(2 * x, 2 * y + 1) &&
                     pixel(2 * x, 2 * y) == pixel(2 * x + 1, 2 * y + 1);
        }
    EXPECT_GT(edges, 1000);
    EXPECT_GE(sharp, edges * 95 / 100) << "blurred";
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"100", "50"}));
}

// A saved place on the second output puts the overlay there, and a drag
// takes it to the other output.
TEST_F(OnTwoSwayOutputs, ASavedPlaceOnTheSecondOutputPutsTheClockThereAndADragTakesItBack) {
    startClockAt(1300, 200);
    std::optional<e2e::Picture> shot;
    const std::optional<e2e::Geometry> at = roundAt(shot);
    shot->save(user.root() + "/../velomire-sway-second-output.png");
    ASSERT_TRUE(at.has_value()) << clock->output() << sway.log();
    EXPECT_EQ(shot->width(), 2048);
    EXPECT_EQ(at->x, 1300);
    EXPECT_EQ(at->y, 200);

    // Dragged onto the first output, it is the first output's overlay there.
    VirtualInput input(sway);
    input("area 2048 768");
    input.drag(1375, 275, -600, 0);
    input("move 2000 700");  // no tool tip, nor the pointer on the first output
    // sway 1.7 leaves a trail of an overlay moved on any output but the
    // first: the first alone is looked at.
    const std::optional<e2e::Geometry> dragged = roundAt(shot, e2e::Sway::kWidth);
    sway.capture().save(user.root() + "/../velomire-sway-across-outputs.png");
    ASSERT_TRUE(dragged.has_value()) << clock->output();
    EXPECT_EQ(dragged->x, 700);
    EXPECT_EQ(dragged->y, 200);
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"700", "200"}));
}

// The About box, a window the clock owns, is an overlay of its own with its
// shape (the desktop at its corner); the clock ends with it open as it would
// without it.
TEST_F(OnSway, TheAboutBoxShowsShapedAndTheClockEndsWithItOpen) {
    ASSERT_TRUE(startRoundClock());

    VirtualInput input(sway);
    ASSERT_TRUE(openAboutBox(input)) << "no About box: " << clock->output();
    const e2e::Picture about = sway.capture();
    about.save(user.root() + "/../velomire-sway-about.png");
    EXPECT_TRUE(isBackground(about.at(413, 469))) << "the box's lower left corner, outside its circle";
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"300", "200"}));
}

TEST_F(OnSway, AClickOnTheAboutBoxClosesIt) {
    ASSERT_TRUE(startRoundClock());

    VirtualInput input(sway);
    ASSERT_TRUE(openAboutBox(input)) << "no About box: " << clock->output();
    input("move 700 440");
    input("click left");
    input("move 900 700");  // the pointer shows in the screenshots
    EXPECT_TRUE(e2e::eventually([&] { return !aboutPanelShown(); }, 5s)) << "a click on the panel left the box";
    EXPECT_EQ(e2e::placeAtTheEnd(*clock, user), (Place{"300", "200"}));
}

}  // namespace
