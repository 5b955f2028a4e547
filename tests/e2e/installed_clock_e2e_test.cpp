// The installed clock as the desktop's launcher starts it: the entry's Exec
// found on PATH, started in the entry's Path, among the installed characters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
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

TEST_F(InstalledClock, StartedAsTheLauncherEntrySaysItShowsTheInstalledCatChosenInTheSettings) {
    const std::string prefix = user.root() + "/prefix";
    int installed = -1;
    e2e::run(
        std::string(VELOMIRE_CMAKE) + " --install '" + VELOMIRE_BUILD_DIR + "' --prefix '" + prefix + "' >/dev/null",
        &installed);
    ASSERT_EQ(installed, 0);
    const std::string entry = prefix + "/share/applications/velomire.desktop";
    const std::string exec = desktopValue(entry, "Exec");
    const std::string path = desktopValue(entry, "Path");
    ASSERT_EQ(exec, "velomire");
    ASSERT_EQ(path, prefix + "/share/velomire/characters");

    user.writeSettings("[Settings]\nPerson=Cat\n");
    e2e::Clock clock(display, user, {{"PATH", prefix + "/bin:" + std::getenv("PATH")}}, {}, {exec, path});
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    e2e::run("sleep 0.5");
    const e2e::Picture picture = clockPicture(clock);

    const Colours cat = coloursOf(e2e::readBmp(path + "/pCat04.bmp"));
    const Colours face = coloursOf(e2e::readBmp(std::string(VELOMIRE_SOURCE_DIR) + "/res/bitmap130.bmp"));
    const Colours pumpkinette = coloursOf(e2e::readBmp(std::string(VELOMIRE_SOURCE_DIR) + "/res/bitmap129.bmp"));
    EXPECT_GT(pixelsIn(picture, without(face, cat)), 3000) << "the clock face is not shown";
    EXPECT_GT(pixelsIn(picture, without(without(cat, face), pumpkinette)), 500) << "the cat is not shown";
    EXPECT_LT(pixelsIn(picture, without(without(pumpkinette, face), cat)), 20) << "Pumpkinette is shown";

    closeWithEsc(clock);
    EXPECT_EQ(user.settings().at("Person"), "Cat");
}

}  // namespace
