// The system's time zone replaced while the clock runs, as the desktop's date
// and time settings (or timedatectl) replace it: the clock runs in a mount
// namespace of its own, where /etc is an overlay whose localtime the test may
// point elsewhere without touching the machine's.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

#include "clock_fixture.h"

using namespace std::chrono_literals;
using e2e::run;

namespace {

using e2e::fakeTime;
using e2e::kFakeTime;

constexpr e2e::Rgb kHourHand{255, 192, 192};

// Mounts the private /etc over the machine's, starting at UTC, and runs the
// program after it there.
std::vector<std::string> inPrivateEtc(const std::string& scratch, bool keepTz) {
    std::vector<std::string> under;
    if (!keepTz) under = {"env", "-u", "TZ"};
    const std::string mounts = "mount -t tmpfs tmpfs '" + scratch + "' && mkdir '" + scratch + "/upper' '" + scratch +
                               "/work' && mount -t overlay overlay -o lowerdir=/etc,upperdir='" + scratch +
                               "/upper',workdir='" + scratch +
                               "/work' /etc && ln -sfn /usr/share/zoneinfo/Etc/UTC /etc/localtime && exec \"$@\"";
    for (const char* part : {"unshare", "--mount", "--map-root-user", "sh", "-c"}) under.push_back(part);
    under.push_back(mounts);
    under.push_back("sh");
    return under;
}

// Whether the hour hand points at the hour and minute: its colour along its middle.
bool hourHandAt(const e2e::Picture& picture, int hour, int minute) {
    const double angle = (hour % 12 + minute / 60.0) * 3.14159265358979 / 6;
    for (int radius : {12, 16, 20}) {
        const int x = 75 + static_cast<int>(std::lround(radius * std::sin(angle)));
        const int y = 75 - static_cast<int>(std::lround(radius * std::cos(angle)));
        if (picture.at(x, y) != kHourHand) return false;
    }
    return true;
}

struct ZoneCase {
    const char* name;
    bool userSetTz;         // TZ=UTC in the clock's environment
    const char* hourAfter;  // the tool tip's date and hour once the zone is Tokyo's
    int handHourAfter;
};

void PrintTo(const ZoneCase& zone, std::ostream* out) { *out << zone.name; }

class TimeZone : public e2e::ClockTest, public ::testing::WithParamInterface<ZoneCase> {
protected:
    // Waits for the clock's tool tip to start with the text.
    bool toolTipStartsWith(const e2e::Clock& clock, const std::string& start, std::chrono::milliseconds within) {
        return e2e::eventually([&] { return (shown = shownToolTip(clock)).rfind(start, 0) == 0; }, within);
    }

    std::string shown;
};

// At 20:10 UTC the zone becomes Tokyo's (UTC+9): it is then 05:10 on the
// next day there.
TEST_P(TimeZone, AReplacedZoneFileMovesTheHandsAndTheToolTipWithinASecondUnlessTheUserSetTz) {
    const std::string scratch = user.root() + "/etc-overlay";
    std::filesystem::create_directory(scratch);
    int mountable = -1;
    run("unshare --mount --map-root-user mount -t tmpfs tmpfs '" + scratch + "' 2>&1", &mountable);
    if (mountable != 0) GTEST_SKIP() << "no mount namespace of our own here, so no private /etc";
    auto env = fakeTime("@2026-12-17 20:10:20");
    env["LANG"] = "ru_RU.UTF-8";
    if (GetParam().userSetTz) env["TZ"] = "UTC";
    e2e::Clock clock(display, user, env, {kFakeTime}, {.under = inPrivateEtc(scratch, GetParam().userSetTz)});
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    ASSERT_TRUE(e2e::eventually([&] { return hourHandAt(clockPicture(clock), 20, 10); }, 2s));
    const e2e::Geometry g = clock.geometry();
    display.x("xdotool mousemove " + std::to_string(g.x + 70) + " " + std::to_string(g.y + 70) +
              " sleep 0.1 mousemove " + std::to_string(g.x + 75) + " " + std::to_string(g.y + 75));
    ASSERT_TRUE(toolTipStartsWith(clock, "17 декабря 2026 г. 20:10:", 5s)) << "before: " << shown;

    int status = -1;
    run("nsenter -t " + std::to_string(clock.pid()) +
            " -U -m --preserve-credentials sh -c 'ln -s /usr/share/zoneinfo/Asia/Tokyo /etc/.localtime.new && "
            "mv -T /etc/.localtime.new /etc/localtime'",
        &status);
    ASSERT_EQ(status, 0) << "the zone could not be replaced";
    const auto replaced = std::chrono::steady_clock::now();

    // A second for the watch and the tick, and a second more for the tool tip
    // on a loaded machine.
    EXPECT_TRUE(toolTipStartsWith(clock, GetParam().hourAfter, 2s)) << "after the change: " << shown;
    if (GetParam().userSetTz) {
        while (std::chrono::steady_clock::now() - replaced < 2s) run("sleep 0.2");
        EXPECT_TRUE(toolTipStartsWith(clock, GetParam().hourAfter, 0s)) << "TZ gave way: " << shown;
    }
    display.x("xdotool mousemove 0 0");
    std::optional<e2e::Picture> picture;
    EXPECT_TRUE(e2e::eventually(
        [&] { return hourHandAt(*(picture = clockPicture(clock)), GetParam().handHourAfter, 10); }, 2s));
    picture->save(user.root() + "/../velomire-zone-" + GetParam().name + ".png");
    closeWithEsc(clock);
}

INSTANTIATE_TEST_SUITE_P(Clock, TimeZone,
                         ::testing::Values(ZoneCase{"FollowsTheSystem", false, "18 декабря 2026 г. 05:10:", 5},
                                           ZoneCase{"KeepsTheUsersTz", true, "17 декабря 2026 г. 20:10:", 20}),
                         [](const ::testing::TestParamInfo<ZoneCase>& info) { return std::string(info.param.name); });

}  // namespace
