// The context menu on the real clock: where it opens, its check marks and
// submenus, the choice of character, and its buttons, keys and long levels.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "menu_fixture.h"

namespace {

// ---- The menu ----

TEST_F(ClockMenu, ARightPressOpensItsTopLeftCornerAtThePressAboveTheClock) {
    // The clock's 150 x 150 window covers x 300 to 449 and y 200 to 349, so the press at (340,
    // 300) falls on it.
    auto clock = startClock(300, 200);
    const e2e::Geometry menu = rightPress(340, 300);
    EXPECT_EQ(menu.x, 340);
    EXPECT_EQ(menu.y, 300);
    EXPECT_EQ(menu.width, 238) << "check column, a 200-pixel picture, arrow column";
    // 6 + 8 * 22 + 4 * 7 = 210 pixels. A row added to or taken from menu 134 changes this sum and
    // must also change kTopLevel, from which rowCentre finds each row.
    EXPECT_EQ(menu.height, 2 * kBorder + 8 * kPictureRow + 4 * kSeparatorRow) << "eight items, four separators";
    // (400, 320) lies inside both the clock and the menu, so the window found there tells which of
    // the two is on top.
    EXPECT_NE(display.windowAt(400, 320), clock->window()) << "the menu lies above the clock";
    display.capture(menu.x, menu.y, menu.width, menu.height).save(user.root() + "/../velomire-menu.png");
    // Sound is index 6: the border, four picture rows and two separators come to 105, and half a
    // row more puts its centre at 116.
    EXPECT_TRUE(checked(menu, rowCentre(kTopLevel, Sound))) << "Sound=1";
    EXPECT_FALSE(checked(menu, rowCentre(kTopLevel, Autostart))) << "no entry in the autostart folder";
    EXPECT_FALSE(checked(menu, rowCentre(kTopLevel, DateTime)));

    keys("Escape");
    ASSERT_TRUE(menuGone());
    // An empty result means that the process was still running after a second.
    EXPECT_EQ(clock->waitForExit(1s), std::nullopt) << "Esc closes the menu, not the clock";
    closeWithEsc(*clock);
    // Read after the clock has closed, so this is the value it left behind, not merely the one
    // startClock wrote.
    EXPECT_EQ(user.settings()["Sound"], "1");
}

TEST_F(ClockMenu, TheChimeItemIsNotCheckedWhenTheChimeIsOff) {
    auto clock = startClock(300, 200, 0);
    const e2e::Geometry menu = rightPress(340, 300);
    EXPECT_FALSE(checked(menu, rowCentre(kTopLevel, Sound)));
    closeClock(*clock);
}

TEST_F(ClockMenu, ThePointerOnTheCharacterItemOpensTheCharactersOfTheFolder) {
    // The pictures are in place before the clock starts, so they are there whenever it reads the
    // folder.
    std::filesystem::copy_file(kSource + "/characters/pCat04.bmp", user.work() + "/pCat04.bmp");
    std::filesystem::copy_file(kSource + "/characters/pGhost06.bmp", user.work() + "/pGhost06.bmp");
    auto clock = startClock(300, 200);
    const e2e::Geometry menu = rightPress(340, 300);
    const int y = menu.y + rowCentre(kTopLevel, Characters);
    // Two moves with a pause between them: the first brings the pointer onto the item, the second
    // is a motion within it. No button is pressed, so hovering alone has to open the submenu.
    display.x("xdotool mousemove " + std::to_string(menu.x + 60) + " " + std::to_string(y) + " sleep 0.1 mousemove " +
              std::to_string(menu.x + 62) + " " + std::to_string(y));
    const e2e::Geometry submenu = waitForWindowNamed("Velomire submenu");
    // 6 + 3 * 22 + 7 = 79 pixels.
    EXPECT_EQ(submenu.height, 2 * kBorder + 3 * kPictureRow + kSeparatorRow) << "Pumpkinette, a separator, Cat, Ghost";
    // The submenu may overlap the menu by the two borders that meet, 6 pixels: with the menu at
    // 340 its left edge is at 572 or further right.
    EXPECT_GE(submenu.x, menu.x + menu.width - 2 * kBorder) << "beside its item, where it fits";
    // Index 1 is the separator, so the two files from the folder are rows 2 and 3.
    const char* rows = "P-PP";
    EXPECT_TRUE(checked(submenu, rowCentre(rows, 0))) << "Pumpkinette is the current character";
    EXPECT_FALSE(checked(submenu, rowCentre(rows, 2)));
    EXPECT_FALSE(checked(submenu, rowCentre(rows, 3)));
    display.capture(menu.x, menu.y, submenu.x + submenu.width - menu.x, menu.height)
        .save(user.root() + "/../velomire-menu-characters.png");
    closeClock(*clock);
}

TEST_F(ClockMenu, NearTheScreensBottomRightCornerTheMenuOpensWhollyOnTheScreen) {
    // The press at (1240, 990) is on the clock, yet a menu of 238 x 210 opened down and to the
    // right would reach 1478 and 1200 on a 1280 x 1024 screen. It has to turn both ways, with its
    // corner at (1002, 780).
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

// ---- The characters ----

TEST_F(ClockMenu, ChoosingTheCatShowsItCentredChecksItAndSavesIt) {
    std::filesystem::copy_file(kSource + "/characters/pCat04.bmp", user.work() + "/pCat04.bmp");
    auto clock = startClock(300, 200);
    openMenuOn(*clock);
    // Down passes over separators, so four of them reach index 5, the characters. Right opens the
    // submenu with Pumpkinette highlighted, and one more Down passes the separator to the cat.
    keys("Down Down Down Down Right Down Return");  // the characters' first file
    ASSERT_TRUE(menuGone());

    // The cat's frame is 70 x 90 at (40, 30): its pixels are those of one of
    // its frames wherever neither the frame's key nor a hand shows.
    const e2e::Bitmap cat = e2e::readBmp(user.work() + "/pCat04.bmp");
    // The top left pixel of the bitmap gives the key colour, which marks the pixels where the cat
    // is not drawn.
    const e2e::Rgb key = cat.at(0, 0);
    auto isHand = [](e2e::Rgb c) {
        return c == e2e::Rgb{255, 192, 192} || c == e2e::Rgb{192, 192, 255} || c == e2e::Rgb{192, 255, 192} ||
               c == e2e::Rgb{0, 0, 0};
    };
    bool matched = false;
    int best = 0;
    // Polled because the new character takes a moment to show and the frame on display may change
    // between pictures. The result is judged below, where the best share can be reported.
    e2e::eventually(
        [&] {
            const e2e::Picture picture = clockPicture(*clock);
            // The frames stand side by side in the bitmap, each 70 pixels wide, so frame 2 begins
            // at x = 140.
            for (int frame = 0; frame < 4 && !matched; ++frame) {
                int same = 0, compared = 0;
                // Every third pixel both ways gives at most 30 * 24 = 720 samples a frame.
                for (int y = 0; y < 90; y += 3)
                    for (int x = 0; x < 70; x += 3) {
                        const e2e::Rgb want = cat.at(frame * 70 + x, y), shown = picture.at(40 + x, 30 + y);
                        // Black is among the hand colours, so a sample that shows black is left
                        // out even where the cat itself is black.
                        if (want == key || isHand(shown)) continue;
                        ++compared;
                        same += shown == want;
                    }
                // Five percent may differ: of 600 compared samples, 570 must be the same.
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
    // checked() counts dark pixels on a light row, so each row is read while the highlight is on
    // the other one.
    keys("Down");  // the highlight moves off Pumpkinette onto the cat
    EXPECT_FALSE(checked(submenu, rowCentre("P-P", 0)));
    keys("Up");
    EXPECT_TRUE(checked(submenu, rowCentre("P-P", 2)));
    (void)menu;
    closeClock(*clock);
    // The saved name is the file's without the leading "p", the two digits and the extension.
    EXPECT_EQ(user.settings()["Person"], "Cat");
}

TEST_F(ClockMenu, AFileGoneBeforeItIsChosenGivesTheErrorBoxAndPumpkinetteReturns) {
    std::filesystem::copy_file(kSource + "/characters/pCat04.bmp", user.work() + "/pCat04.bmp");
    auto clock = startClock(300, 200);
    openMenuOn(*clock);
    keys("Down Down Down Down Right Down");
    // Removed only once the submenu is open and the cat highlighted, so the item is still there to
    // be chosen and the failure comes from loading it.
    std::filesystem::remove(user.work() + "/pCat04.bmp");
    keys("Return");
    std::string box;
    ASSERT_TRUE(e2e::eventually(
        [&] {
            // The clock's own window can match the same process and title, so its id is filtered
            // out and what remains is the box.
            box = display.x("xdotool search --onlyvisible --pid " + std::to_string(clock->pid()) +
                            " --name '^Velomire$' 2>/dev/null | grep -v " + std::to_string(clock->window()));
            return !box.empty();
        },
        5s));
    // The search prints one id a line; the first is enough.
    box = box.substr(0, box.find('\n'));
    // Ctrl+C makes the box put its text on the clipboard, where the test can read it.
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
    // Right leaves the highlight on the submenu's first item, so Return without a Down chooses
    // Pumpkinette.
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
    // Not rightPress, whose click would let the button go at once: here it must stay down until
    // the pointer is over the item.
    display.x("xdotool mousemove 340 300 mousedown 3");
    const e2e::Geometry menu = waitForWindowNamed("Velomire menu");
    const std::string closeRow = std::to_string(menu.y + rowCentre(kTopLevel, Close));
    display.x("xdotool mousemove " + std::to_string(menu.x + 60) + " " + closeRow + " sleep 0.2 mouseup 3");
    EXPECT_EQ(clock->waitForExit(1s), std::nullopt) << "the clock was closed";
    EXPECT_TRUE(display.visibleWindowNamed("Velomire menu").has_value()) << "the menu closed";
    // The pointer has not moved since, so this click lands on the same row.
    display.x("xdotool click 1");
    const auto code = clock->waitForExit(5s);
    ASSERT_TRUE(code.has_value()) << "a left click on Close closes";
    EXPECT_EQ(*code, 0);
}

TEST_F(ClockMenu, HomeAndEndGoToTheFirstAndTheLastItem) {
    const std::string bin = user.root() + "/bin";
    // The recording program's folder comes first on the clock's PATH, so the clock starts it in
    // place of the real settings program.
    auto clock = startClock(300, 200, 1, recordingPrograms(bin, {"gnome-control-center"}));
    openMenuOn(*clock);
    // End comes first so that Home has to travel back over the whole menu; the second half of the
    // test does the reverse.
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
            // Three padded digits make the order by name the order by number, so C099 is the last.
            std::snprintf(name, sizeof name, "/pC%03d04.bmp", i);
            std::filesystem::copy_file(kSource + "/characters/pCat04.bmp", user.work() + name);
        }
    }

    e2e::Geometry openCharacters(const e2e::Clock& clock) {
        openMenuOn(clock);
        keys("Down Down Down Down Right");
        return waitForWindowNamed("Velomire submenu");
    }

    // Reading the settings has to wait for the clock to close. An ASSERT that fails here leaves
    // only this helper, not the test that called it.
    void expectChosenLast(e2e::Clock& clock) {
        ASSERT_TRUE(menuGone());
        closeWithEsc(clock);
        EXPECT_EQ(user.settings()["Person"], "C099");
    }
};

TEST_F(HundredCharacters, TheLastIsReachedWithEndAndChosen) {
    auto clock = startClock(300, 200);
    const e2e::Geometry submenu = openCharacters(*clock);
    // Unscrolled, 101 picture rows and a separator would need 6 + 101 * 22 + 7 = 2235 pixels.
    EXPECT_EQ(submenu.height, 1024) << "the submenu fits the screen";
    keys("End Return");
    expectChosenLast(*clock);
}

TEST_F(HundredCharacters, TheLastIsReachedWithThePointerOnTheLowerArrowAndChosen) {
    auto clock = startClock(300, 200);
    const e2e::Geometry submenu = openCharacters(*clock);
    const int x = submenu.x + 60;
    // Ten pixels above the lower edge is within the 16-pixel arrow, which lies just inside the
    // 3-pixel border. The pointer then rests there while the rows scroll.
    display.x("xdotool mousemove " + std::to_string(x) + " " + std::to_string(submenu.y + submenu.height - 10) +
              " sleep 0.1 mousemove " + std::to_string(x + 2) + " " + std::to_string(submenu.y + submenu.height - 10) +
              " sleep 8");  // some sixty steps of a row at a time
    const e2e::Picture shot = display.capture(submenu.x, submenu.y, submenu.width, submenu.height);
    shot.save(user.root() + "/../velomire-long-submenu.png");
    // Whole rows stand between the arrows (16 pixels each, inside the border);
    // scrolled to the end, the last of them is the last character.
    const int arrow = 16, rows = (submenu.height - 2 * kBorder - 2 * arrow) / kPictureRow;
    // At a height of 1024, (1024 - 6 - 32) / 22 gives 44 whole rows, and the centre of the last is
    // 3 + 16 + 43 * 22 + 11 = 976 below the submenu's top.
    const int lastRow = submenu.y + kBorder + arrow + (rows - 1) * kPictureRow + kPictureRow / 2;
    display.x("xdotool mousemove " + std::to_string(x) + " " + std::to_string(lastRow) + " sleep 0.2 click 1");
    expectChosenLast(*clock);
}

}  // namespace
