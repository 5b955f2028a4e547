// The real clock in the user's language: its menu and its About box under
// LANG=en_US.UTF-8 and de_DE.UTF-8 show the same pictures as the Russian ones
// and other texts in the same places, and the tool tip keeps LC_TIME's locale.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "clock_fixture.h"

using namespace std::chrono_literals;

namespace {

// The popup: a 3-pixel border, an 18-pixel check column, then the item pictures,
// whose icons take their first 20 pixels and whose texts start 23 pixels in.
constexpr int kBorder = 3, kCheckColumn = 18, kTextLeft = 23;
constexpr int kAboutTextLeft = 160, kAboutTextTop = 20, kAboutTextRight = 360, kAboutTextBottom = 130;

struct Rect {
    int x0, y0, x1, y1;
};

// How many pixels of the block differ between two pictures of one size.
int differing(const e2e::Picture& a, const e2e::Picture& b, Rect block) {
    if (a.width() != b.width() || a.height() != b.height()) return -1;
    int count = 0;
    for (int y = block.y0; y < block.y1; ++y)
        for (int x = block.x0; x < block.x1; ++x) {
            const e2e::Rgb p = a.at(x, y), q = b.at(x, y);
            count += p.r != q.r || p.g != q.g || p.b != q.b;
        }
    return count;
}

struct Language {
    const char* name;
    const char* lang;
};

void PrintTo(const Language& language, std::ostream* out) { *out << language.name; }

class ClockLanguage : public e2e::ClockTest, public ::testing::WithParamInterface<Language> {
protected:
    struct Shown {
        e2e::Picture menu{0, 0, {}};
        e2e::Picture about{0, 0, {}};
    };

    // The menu and the About box of a clock started with LANG set so.
    Shown shownUnder(const std::string& lang) {
        user.writeSettings("[Settings]\nX=300\nY=200\nPerson=\nSound=1\n");
        e2e::Clock clock(display, user, {{"LANG", lang}, {"LC_MESSAGES", ""}});
        Shown shown;
        if (clock.waitForWindow() == 0) return shown;
        display.x("xdotool mousemove 340 300 click 3");
        std::optional<e2e::Geometry> menu;
        e2e::eventually([&] { return (menu = display.visibleWindowNamed("Velomire menu")).has_value(); }, 5s);
        if (!menu) return shown;
        shown.menu = display.capture(menu->x, menu->y, menu->width, menu->height);
        display.x("xdotool key --delay 60 Down Down Return");  // About, the second item
        std::optional<Box> box;
        if (e2e::eventually([&] { return (box = aboutBox(clock)).has_value(); })) {
            e2e::run("sleep 0.3");
            shown.about = display.capture(box->place.x, box->place.y, 370, 150);
            display.x("xdotool mousemove " + std::to_string(box->place.x + 300) + " " +
                      std::to_string(box->place.y + 120) + " click 1");
        }
        e2e::run("sleep 0.5");
        closeWithEsc(clock);
        return shown;
    }
};

TEST_P(ClockLanguage, ShowsTheMenuAndTheAboutBoxInTheLanguageWithTheRussianPictures) {
    const Shown russian = shownUnder("C.UTF-8");
    const Shown translated = shownUnder(GetParam().lang);
    const std::string name = GetParam().name;
    translated.menu.save(user.root() + "/../velomire-menu-" + name + ".png");
    translated.about.save(user.root() + "/../velomire-about-" + name + ".png");
    ASSERT_GT(russian.menu.width(), 0);
    ASSERT_EQ(translated.menu.width(), russian.menu.width()) << "the pictures are as wide in every language";
    ASSERT_EQ(translated.menu.height(), russian.menu.height());
    const int text = kBorder + kCheckColumn + kTextLeft, height = russian.menu.height() - kBorder;
    EXPECT_EQ(differing(russian.menu, translated.menu, {0, 0, kBorder + kCheckColumn + 20, height}), 0)
        << "check marks and icons";
    EXPECT_GT(differing(russian.menu, translated.menu, {text, kBorder, russian.menu.width() - kBorder, height}), 500)
        << "the texts";

    ASSERT_EQ(translated.about.width(), 370);
    ASSERT_EQ(russian.about.width(), 370);
    EXPECT_EQ(differing(russian.about, translated.about, {0, 0, 100, 150}), 0) << "the picture";
    EXPECT_GT(differing(russian.about, translated.about,
                        {kAboutTextLeft, kAboutTextTop + 16, kAboutTextRight, kAboutTextBottom}),
              300)
        << "the text below its first line, the product's name";
}

// The date and the time keep the locale of LC_TIME while the texts take LANG's.
class ClockLocale : public e2e::ClockTest {};

TEST_F(ClockLocale, TheToolTipFollowsLcTimeWhileTheTextsFollowLang) {
    auto env = e2e::fakeTime("@2026-12-17 10:10:28");
    env["LANG"] = "en_US.UTF-8";
    env["LC_MESSAGES"] = "";
    env["LC_TIME"] = "de_DE.UTF-8";
    e2e::Clock clock(display, user, env, {e2e::kFakeTime});
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    const std::string shown = hoverForToolTip(clock);
    EXPECT_EQ(shown.rfind("Donnerstag, 17. Dezember 2026 10:1", 0), 0u) << shown;
    closeWithEsc(clock);
}

INSTANTIATE_TEST_SUITE_P(Desktop, ClockLanguage,
                         ::testing::Values(Language{"english", "en_US.UTF-8"}, Language{"german", "de_DE.UTF-8"}),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });

}  // namespace
