// The installed clock as the desktop's launcher starts it: the entry's Exec
// found on PATH, started in the user's home, finding the installed characters
// and the user's own through the data folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <tuple>

#include "clock_fixture.h"

namespace {

// The value of a key in a launcher entry; empty when missing.
std::string desktopValue(const std::string& file, const std::string& key) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
    return {};
}

using Colours = std::set<std::tuple<int, int, int>>;

Colours coloursOf(const e2e::Bitmap& bitmap) {
    Colours colours;
    for (const e2e::Rgb& c : bitmap.pixels) colours.insert({c.r, c.g, c.b});
    colours.erase({bitmap.pixels[0].r, bitmap.pixels[0].g, bitmap.pixels[0].b});  // the transparent key
    return colours;
}

Colours without(Colours colours, const Colours& others) {
    for (const auto& colour : others) colours.erase(colour);
    return colours;
}

int pixelsIn(const e2e::Picture& picture, const Colours& colours) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const e2e::Rgb c = picture.at(x, y);
            count += colours.contains({c.r, c.g, c.b});
        }
    return count;
}

using InstalledClock = e2e::ClockTest;

// Installs this build into a prefix whose characters folder nobody may write.
std::string installReadOnly(const e2e::User& user) {
    const std::string prefix = user.root() + "/prefix";
    int installed = -1;
    e2e::run(
        std::string(VELOMIRE_CMAKE) + " --install '" + VELOMIRE_BUILD_DIR + "' --prefix '" + prefix + "' >/dev/null",
        &installed);
    EXPECT_EQ(installed, 0);
    e2e::run("chmod a-w '" + prefix + "/share/velomire/characters'");
    return prefix;
}

// The launcher entry's command, started as a desktop starts it: found on the
// prefix's PATH, in the user's home, with the prefix among the data folders.
std::unique_ptr<e2e::Clock> startFromLauncher(const e2e::Display& display, const e2e::User& user,
                                              const std::string& prefix) {
    const std::string entry = prefix + "/share/applications/velomire.desktop";
    EXPECT_EQ(desktopValue(entry, "Exec"), "velomire");
    EXPECT_EQ(desktopValue(entry, "Path"), "") << "the entry needs no working directory";
    return std::make_unique<e2e::Clock>(
        display, user,
        std::map<std::string, std::string>{{"PATH", prefix + "/bin:" + std::getenv("PATH")},
                                           {"XDG_DATA_DIRS", prefix + "/share:/usr/share"}},
        std::vector<std::string>{}, e2e::Launch{desktopValue(entry, "Exec"), user.home()});
}

TEST_F(InstalledClock, StartedAsTheLauncherEntrySaysItShowsTheInstalledCatChosenInTheSettings) {
    const std::string prefix = installReadOnly(user);
    user.writeSettings("[Settings]\nPerson=Cat\n");
    const auto clock = startFromLauncher(display, user, prefix);
    ASSERT_NE(clock->waitForWindow(), 0u) << clock->output();
    e2e::run("sleep 0.5");
    const e2e::Picture picture = clockPicture(*clock);

    const Colours cat = coloursOf(e2e::readBmp(prefix + "/share/velomire/characters/pCat04.bmp"));
    const Colours face = coloursOf(e2e::readBmp(std::string(VELOMIRE_SOURCE_DIR) + "/res/bitmap130.bmp"));
    const Colours pumpkinette = coloursOf(e2e::readBmp(std::string(VELOMIRE_SOURCE_DIR) + "/res/bitmap129.bmp"));
    EXPECT_GT(pixelsIn(picture, without(face, cat)), 3000) << "the clock face is not shown";
    EXPECT_GT(pixelsIn(picture, without(without(cat, face), pumpkinette)), 500) << "the cat is not shown";
    EXPECT_LT(pixelsIn(picture, without(without(pumpkinette, face), cat)), 20) << "Pumpkinette is shown";

    closeWithEsc(*clock);
    EXPECT_EQ(user.settings().at("Person"), "Cat");
}

// A green square of the user's own, under the installed cat's name: the
// user's folder comes before the shipped one.
TEST_F(InstalledClock, StartedAsTheLauncherEntrySaysItFindsACharacterInTheUsersFolder) {
    const std::string prefix = installReadOnly(user);
    std::filesystem::create_directories(user.characters());
    e2e::Bitmap square{60, 60, std::vector<e2e::Rgb>(3600, e2e::Rgb{0, 200, 0})};
    square.pixels[0] = e2e::Rgb{248, 0, 248};
    e2e::writeBmp(user.characters() + "/pCat01.bmp", square);
    user.writeSettings("[Settings]\nPerson=cat\n");
    const auto clock = startFromLauncher(display, user, prefix);
    ASSERT_NE(clock->waitForWindow(), 0u) << clock->output();
    e2e::run("sleep 0.5");
    const e2e::Picture picture = clockPicture(*clock);
    EXPECT_GT(pixelsIn(picture, {{0, 200, 0}}), 3000) << "the user's square is not shown (the hands cross it)";
    const Colours shippedCat = coloursOf(e2e::readBmp(prefix + "/share/velomire/characters/pCat04.bmp"));
    const Colours face = coloursOf(e2e::readBmp(std::string(VELOMIRE_SOURCE_DIR) + "/res/bitmap130.bmp"));
    EXPECT_LT(pixelsIn(picture, without(shippedCat, face)), 20) << "the shipped cat is shown";
    closeWithEsc(*clock);
    EXPECT_EQ(user.settings().at("Person"), "Cat");
}

}  // namespace
