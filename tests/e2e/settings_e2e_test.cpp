// The settings file as outside input: whatever stands there, the clock comes up
// with its defaults and leaves it as it was; a lock held elsewhere never holds
// up the close.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../support/not_a_settings_file.h"
#include "clock_fixture.h"

using namespace std::chrono_literals;

namespace {

using RunningClock = e2e::ClockTest;

using test_support::Fingerprint;
using test_support::NotASettingsFile;

// Lines of the clock's output that name the path.
int LinesNaming(const std::string& output, const std::string& path) {
    std::istringstream lines(output);
    int count = 0;
    for (std::string line; std::getline(lines, line);) count += line.find(path) != std::string::npos;
    return count;
}

class SettingsPaths : public RunningClock, public ::testing::WithParamInterface<NotASettingsFile> {};

TEST_P(SettingsPaths, GiveTheDefaultsOneLineAndAreLeftAsTheyWere) {
    std::filesystem::create_directories(user.config() + "/Quenbrak");
    GetParam().make(user.settingsPath());
    const std::string before = Fingerprint(user.settingsPath());
    e2e::Clock clock(display, user);
    ASSERT_NE(clock.waitForWindow(10s), 0u) << clock.output();
    closeWithEsc(clock);
    EXPECT_EQ(LinesNaming(clock.output(), user.settingsPath()), 1) << clock.output();
    EXPECT_EQ(Fingerprint(user.settingsPath()), before);
}

INSTANTIATE_TEST_SUITE_P(Clock, SettingsPaths, ::testing::ValuesIn(test_support::kNotSettingsFiles),
                         test_support::NotASettingsFileName);

TEST_F(RunningClock, ALockHeldElsewhereForLongDoesNotHoldUpTheClose) {
    user.writeSettings("[Settings]\nX=10\nY=20\n");
    const int lock = ::open((user.settingsPath() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    e2e::Clock clock(display, user);
    ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
    closeWithEsc(clock);  // within five seconds, while the lock is still held
    EXPECT_EQ(LinesNaming(clock.output(), user.settingsPath()), 1) << clock.output();
    EXPECT_EQ(user.readSettings(), "[Settings]\nX=10\nY=20\n");
    ::close(lock);
}

}  // namespace
