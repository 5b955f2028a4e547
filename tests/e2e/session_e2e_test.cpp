// The clock at the end of a session: signals, the session manager, the display
// going away.
#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>

#include "clock_fixture.h"

using namespace std::chrono_literals;

namespace {

using Settings = std::map<std::string, std::string>;

class SessionEnd : public e2e::ClockTest {
protected:
    // Drags the clock from its first place (1126,4) to 926,224.
    void dragToNewPlace(e2e::Clock& clock) {
        ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
        ASSERT_TRUE(e2e::eventually([&] { return clock.geometry().x == 1126; }));
        display.x(
            "xdotool mousemove 1200 80 mousedown 1 sleep 0.2 mousemove 1150 120 sleep 0.1 "
            "mousemove 1050 200 sleep 0.1 mousemove 1000 300 sleep 0.2 mouseup 1");
        ASSERT_TRUE(e2e::eventually([&] {
            const e2e::Geometry g = clock.geometry();
            return g.x == 926 && g.y == 224;
        })) << "moved to "
            << clock.geometry().x << "," << clock.geometry().y;
    }
};

struct EndingSignal {
    const char* name;
    int number;
    friend std::ostream& operator<<(std::ostream& out, const EndingSignal& s) { return out << s.name; }
};

class EndingSignals : public SessionEnd, public ::testing::WithParamInterface<EndingSignal> {};

TEST_P(EndingSignals, RunTheClosePathAndKeepTheNewPlace) {
    user.writeSettings("[Settings]\nSound=7\n");
    e2e::Clock clock(display, user);
    dragToNewPlace(clock);
    ::kill(clock.pid(), GetParam().number);
    const auto code = clock.waitForExit(5s);
    ASSERT_TRUE(code.has_value()) << "the clock did not end";
    EXPECT_EQ(*code, 0) << clock.output();
    EXPECT_EQ(user.settings(), (Settings{{"X", "926"}, {"Y", "224"}, {"Person", ""}, {"Sound", "7"}}));
}

INSTANTIATE_TEST_SUITE_P(Clock, EndingSignals,
                         ::testing::Values(EndingSignal{"Sigterm", SIGTERM}, EndingSignal{"Sigint", SIGINT},
                                           EndingSignal{"Sighup", SIGHUP}),
                         [](const ::testing::TestParamInfo<EndingSignal>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SessionEnd, TheSessionManagersEndOfSessionRunsTheClosePathAndKeepsTheNewPlace) {
    user.writeSettings("[Settings]\nSound=7\n");
    e2e::SessionManager manager(user);
    e2e::Clock clock(display, user, {{"SESSION_MANAGER", manager.address()}});
    dragToNewPlace(clock);
    ASSERT_TRUE(e2e::eventually([&] { return manager.log().find("registered ") != std::string::npos; }))
        << "the clock never joined the session: " << manager.log() << clock.output();
    manager.endSession();
    const auto code = clock.waitForExit(5s);
    ASSERT_TRUE(code.has_value()) << "the clock did not end: " << manager.log() << clock.output();
    EXPECT_EQ(*code, 0) << clock.output();
    EXPECT_EQ(user.settings(), (Settings{{"X", "926"}, {"Y", "224"}, {"Person", ""}, {"Sound", "7"}}));
    EXPECT_NE(manager.log().find("save-yourself-done\n"), std::string::npos) << manager.log();
    // It comes back at log-on through its own autostart entry alone.
    EXPECT_NE(manager.log().find("restart-style-hint 3\n"), std::string::npos) << "restart never: " << manager.log();
}

TEST_F(SessionEnd, TheSessionManagersEndOfSessionWithTheMenuOpenClosesInOrder) {
    user.writeSettings("[Settings]\nSound=7\n");
    e2e::SessionManager manager(user);
    e2e::Clock clock(display, user, {{"SESSION_MANAGER", manager.address()}});
    dragToNewPlace(clock);
    ASSERT_TRUE(e2e::eventually([&] { return manager.log().find("registered ") != std::string::npos; }))
        << "the clock never joined the session: " << manager.log() << clock.output();
    display.x("xdotool mousemove 1000 300 click 3");
    ASSERT_TRUE(e2e::eventually([&] {
        return !display.x(e2e::SearchOwnWindows(clock.pid()) + " --name '^Velomire menu$' 2>/dev/null").empty();
    })) << "no menu";
    manager.endSession();
    const auto code = clock.waitForExit(5s);
    ASSERT_TRUE(code.has_value()) << "the clock did not end: " << manager.log() << clock.output();
    EXPECT_EQ(*code, 0) << clock.output();
    EXPECT_EQ(user.settings(), (Settings{{"X", "926"}, {"Y", "224"}, {"Person", ""}, {"Sound", "7"}}));
}

// A session saved on the way (a checkpoint) goes on, and so does the clock.
TEST_F(SessionEnd, TheSessionManagersCheckpointLeavesTheClockRunning) {
    user.writeSettings("[Settings]\nSound=7\n");
    e2e::SessionManager manager(user);
    e2e::Clock clock(display, user, {{"SESSION_MANAGER", manager.address()}});
    dragToNewPlace(clock);
    ASSERT_TRUE(e2e::eventually([&] { return manager.log().find("registered ") != std::string::npos; }))
        << "the clock never joined the session: " << manager.log() << clock.output();
    manager.checkpoint();
    ASSERT_TRUE(e2e::eventually([&] { return manager.log().find("save-yourself-done") != std::string::npos; }))
        << manager.log() << clock.output();
    EXPECT_FALSE(clock.waitForExit(1s).has_value()) << "the clock ended: " << manager.log() << clock.output();
    EXPECT_EQ(user.settings(), (Settings{{"X", "926"}, {"Y", "224"}, {"Person", ""}, {"Sound", "7"}}));
}

TEST_F(SessionEnd, TheDisplayGoingAwayKeepsTheNewPlace) {
    user.writeSettings("[Settings]\nSound=0\n");
    e2e::Clock clock(display, user);
    dragToNewPlace(clock);
    display.stopServer();
    const auto code = clock.waitForExit(5s);
    ASSERT_TRUE(code.has_value()) << "the clock did not end";
    EXPECT_EQ(*code, 1) << "ended in order, not by a crash: " << clock.output();
    EXPECT_EQ(user.settings(), (Settings{{"X", "926"}, {"Y", "224"}, {"Person", ""}, {"Sound", "0"}}))
        << clock.output();
}

}  // namespace
