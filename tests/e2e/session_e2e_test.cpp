// The clock at the end of a session: signals, the session manager, the display
// going away.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <ostream>

#include "clock_fixture.h"

using namespace std::chrono_literals;

namespace {

using Settings = std::map<std::string, std::string>;

// Fixture for a clock that must save its place however its session ends. Each test drags the clock
// away from its first place, ends it in its own way, and reads the settings file afterwards; since
// X and Y are not in the file the tests seed, finding them there proves that the clock wrote them.
class SessionEnd : public e2e::ClockTest {
protected:
    // Drags the clock from its first place (1126,4) to 926,224.
    void dragToNewPlace(e2e::Clock& clock) {
        // ASSERT macros return from the function they stand in, so helpers that use them must
        // return void.
        ASSERT_NE(clock.waitForWindow(), 0u) << clock.output();
        // The drag below uses absolute screen positions, so the window must have reached its first
        // place before the button goes down.
        ASSERT_TRUE(e2e::eventually([&] { return clock.geometry().x == 1126; }));
        // The press at 1200,80 is 74,76 inside the window. The release at 1000,300 is 200 left and
        // 220 down from there, so 1126,4 becomes 926,224 and the pointer is again 74,76 inside. A
        // change to either end point changes the place that all the tests expect.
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

// The name serves twice: as the test's suffix, where gtest takes only letters, digits and
// underscores, and through operator<< as the parameter's text in failure messages.
struct EndingSignal {
    const char* name;
    int number;
    friend std::ostream& operator<<(std::ostream& out, const EndingSignal& s) { return out << s.name; }
};

class EndingSignals : public SessionEnd, public ::testing::WithParamInterface<EndingSignal> {};

TEST_P(EndingSignals, RunTheClosePathAndKeepTheNewPlace) {
    // With no X or Y saved, the clock opens at the default place that dragToNewPlace waits for.
    // Sound=7 must come through the clock's own write unchanged.
    user.writeSettings("[Settings]\nSound=7\n");
    e2e::Clock clock(display, user);
    dragToNewPlace(clock);
    ::kill(clock.pid(), GetParam().number);
    const auto code = clock.waitForExit(5s);
    ASSERT_TRUE(code.has_value()) << "the clock did not end";
    // Left to its default action, each of these signals would kill the process; code 0 shows that
    // the clock caught it and closed by itself.
    EXPECT_EQ(*code, 0) << clock.output();
    EXPECT_EQ(user.settings(), (Settings{{"X", "926"}, {"Y", "224"}, {"Person", ""}, {"Sound", "7"}}));
}

// The About box's own loop must not keep the process alive after the close.
TEST_P(EndingSignals, WithTheAboutBoxOpenCloseItAndTheClockAndKeepTheNewPlace) {
    user.writeSettings("[Settings]\nSound=7\n");
    e2e::Clock clock(display, user);
    dragToNewPlace(clock);
    // The signal may go out only once the box is up, or the test would repeat the plain case
    // above.
    ASSERT_TRUE(openAboutBox(clock).has_value()) << "no About box: " << clock.output();
    ::kill(clock.pid(), GetParam().number);
    const auto code = clock.waitForExit(5s);
    ASSERT_TRUE(code.has_value()) << "the clock did not end; its About box is "
                                  << (aboutBox(clock) ? "still shown" : "gone");
    EXPECT_EQ(*code, 0) << clock.output();
    EXPECT_EQ(user.settings(), (Settings{{"X", "926"}, {"Y", "224"}, {"Person", ""}, {"Sound", "7"}}));
}

INSTANTIATE_TEST_SUITE_P(Clock, EndingSignals,
                         ::testing::Values(EndingSignal{"Sigterm", SIGTERM}, EndingSignal{"Sigint", SIGINT},
                                           EndingSignal{"Sighup", SIGHUP}),
                         [](const ::testing::TestParamInfo<EndingSignal>& info) {
                             return std::string(info.param.name);
                         });

// A clock in a session of the tests' own session manager, moved to 926,224.
class ManagedSession : public SessionEnd {
protected:
    const Settings kMoved{{"X", "926"}, {"Y", "224"}, {"Person", ""}, {"Sound", "7"}};
    // Built after the base class's user, which it needs, and outlives the clock, which is a local
    // of each test body.
    e2e::SessionManager manager{user};

    ManagedSession() { user.writeSettings("[Settings]\nSound=7\n"); }

    void joinAndMove(e2e::Clock& clock) {
        dragToNewPlace(clock);
        // A session ended before the clock has registered would not reach it, so the tests wait
        // for the log to show it.
        ASSERT_TRUE(e2e::eventually([&] { return managerSaw("registered "); }))
            << "the clock never joined the session: " << manager.log() << clock.output();
    }

    // Searches the whole log as it stands now, so callers poll when the line may still be on its
    // way. A newline in the searched text pins the line's end: "restart-style-hint 3\n" does not
    // match a hint of 30.
    bool managerSaw(const std::string& line) const { return manager.log().find(line) != std::string::npos; }

    void expectClosedInOrder(e2e::Clock& clock) {
        const auto code = clock.waitForExit(5s);
        ASSERT_TRUE(code.has_value()) << "the clock did not end: " << manager.log() << clock.output();
        EXPECT_EQ(*code, 0) << clock.output();
        EXPECT_EQ(user.settings(), kMoved);
    }
};

TEST_F(ManagedSession, TheEndOfSessionRunsTheClosePathAndKeepsTheNewPlace) {
    // SESSION_MANAGER is the variable in which X session clients look for their manager's address.
    e2e::Clock clock(display, user, {{"SESSION_MANAGER", manager.address()}});
    joinAndMove(clock);
    manager.endSession();
    expectClosedInOrder(clock);
    // No polling needed here: the clock has already exited, so its answers came before.
    EXPECT_TRUE(managerSaw("save-yourself-done\n")) << manager.log();
    // It comes back at log-on through its own autostart entry alone.
    EXPECT_TRUE(managerSaw("restart-style-hint 3\n")) << "restart never: " << manager.log();
}

TEST_F(ManagedSession, TheEndOfSessionWithTheMenuOpenClosesInOrder) {
    e2e::Clock clock(display, user, {{"SESSION_MANAGER", manager.address()}});
    joinAndMove(clock);
    // The pointer position 1000,300 lies inside the moved clock, which covers 926 to 1076 across
    // and 224 to 374 down.
    display.x("xdotool mousemove 1000 300 click 3");
    ASSERT_TRUE(e2e::eventually([&] {
        return !display.x(e2e::SearchOwnWindows(clock.pid()) + " --name '^Velomire menu$' 2>/dev/null").empty();
    })) << "no menu";
    manager.endSession();
    expectClosedInOrder(clock);
}

TEST_F(ManagedSession, TheEndOfSessionWithTheAboutBoxOpenClosesInOrder) {
    e2e::Clock clock(display, user, {{"SESSION_MANAGER", manager.address()}});
    joinAndMove(clock);
    ASSERT_TRUE(openAboutBox(clock).has_value()) << "no About box: " << clock.output();
    manager.endSession();
    expectClosedInOrder(clock);
}

// A session saved on the way (a checkpoint) goes on, and so does the clock.
TEST_F(ManagedSession, ACheckpointWritesTheSettingsAndLeavesTheClockRunning) {
    e2e::Clock clock(display, user, {{"SESSION_MANAGER", manager.address()}});
    joinAndMove(clock);
    manager.checkpoint();
    ASSERT_TRUE(e2e::eventually([&] { return managerSaw("save-yourself-done\n"); })) << manager.log() << clock.output();
    // Waits out the full second; an empty result means the process is still running. The settings
    // read next were therefore written by the checkpoint, not by a close.
    EXPECT_FALSE(clock.waitForExit(1s).has_value()) << "the clock ended: " << manager.log() << clock.output();
    EXPECT_EQ(user.settings(), kMoved);
}

// Another program holding the settings lock for long: the checkpoint gives
// up its write and the clock answers, and ends at once when told to.
TEST_F(ManagedSession, ACheckpointWhileAnotherHoldsTheSettingsLockLeavesTheClockAnswering) {
    e2e::Clock clock(display, user, {{"SESSION_MANAGER", manager.address()}});
    joinAndMove(clock);
    // Taken after the drag and before the lock, as the measure for the last check.
    const std::string before = user.readSettings();
    // O_CLOEXEC matters because a flock lock lives as long as any copy of its descriptor: a
    // program started by display.x would otherwise inherit one.
    const int lock = ::open((user.settingsPath() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    manager.checkpoint();
    ASSERT_TRUE(e2e::eventually([&] { return managerSaw("save-yourself-done\n"); })) << manager.log() << clock.output();
    display.x("xdotool mousemove 1000 300 click 3");
    EXPECT_TRUE(e2e::eventually([&] {
        return !display.x(e2e::SearchOwnWindows(clock.pid()) + " --name '^Velomire menu$' 2>/dev/null").empty();
    })) << "the clock did not answer a right press";
    ::kill(clock.pid(), SIGTERM);
    EXPECT_TRUE(clock.waitForExit(5s).has_value()) << "the clock did not end while the lock was held";
    // Compared while the lock is still held and after the exit, so it covers both the checkpoint's
    // write and the one at close.
    EXPECT_EQ(user.readSettings(), before) << "nothing written under another's lock";
    ::close(lock);
}

TEST_F(SessionEnd, TheDisplayGoingAwayKeepsTheNewPlace) {
    user.writeSettings("[Settings]\nSound=0\n");
    e2e::Clock clock(display, user);
    dragToNewPlace(clock);
    display.stopServer();
    const auto code = clock.waitForExit(5s);
    ASSERT_TRUE(code.has_value()) << "the clock did not end";
    // Losing the display ends the clock with 1, where a signal or the session manager gives 0; the
    // place must be saved all the same.
    EXPECT_EQ(*code, 1) << "ended in order, not by a crash: " << clock.output();
    EXPECT_EQ(user.settings(), (Settings{{"X", "926"}, {"Y", "224"}, {"Person", ""}, {"Sound", "0"}}))
        << clock.output();
}

// At logout the session's end and the display's go together: the clock ends
// either way, never hanging on the connection that went away.
TEST_F(SessionEnd, TheDisplayGoingAwayWhileTheClockClosesLetsItEnd) {
    user.writeSettings("[Settings]\nSound=0\n");
    e2e::Clock clock(display, user);
    dragToNewPlace(clock);
    ::kill(clock.pid(), SIGTERM);
    // Stopped straight after the signal, without waiting, so that the two endings overlap.
    display.stopServer();
    const auto code = clock.waitForExit(5s);
    // The exit code is left unchecked because either ending may win: 0 for the signal, 1 for the
    // lost display. The saved settings must be the same for both.
    ASSERT_TRUE(code.has_value()) << "the clock did not end";
    EXPECT_EQ(user.settings(), (Settings{{"X", "926"}, {"Y", "224"}, {"Person", ""}, {"Sound", "0"}}))
        << clock.output();
}

}  // namespace
