// The clock's menu and tool tip natively on sway, as popups of its overlay:
// opened, chosen and dismissed by the pointer and the keys, opaque, and pixel
// for pixel as on X11.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>
#include <tuple>

#include "sway_fixture.h"

using e2e::crop;
using e2e::settingsAt;
using e2e::shownAt;

namespace {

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

}  // namespace
