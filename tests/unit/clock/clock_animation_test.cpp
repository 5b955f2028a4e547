// The animation thread inside a running clock window: starting and stopping it,
// over and over while it ticks, the close path's order, and what its first
// pass draws.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <random>
#include <thread>

#include "clock/clock_dialog.h"
#include "platform/gdi.h"
#include "platform/user_testing.h"
#include "tests/support/test_support.h"

namespace {

using test_support::withRunningClock;

TEST(Animation, StartAndStopKeepToOneThread) {
    platform::testing::StartGuiForTests();
    ClockDialog idle;
    idle.StopAnimation();  // never started: returns at once
    EXPECT_EQ(idle.m_thread, nullptr);
    DeleteObject(idle.m_hRgn);  // no window ever took it

    withRunningClock([](ClockDialog& clock) {
        ASSERT_NE(clock.m_thread, nullptr) << "the scene start-up starts the thread";
        EXPECT_FALSE(clock.StartAnimation()) << "a second start while it runs";
        EXPECT_EQ(WaitForSingleObject(clock.m_threadIdle, 0), WAIT_TIMEOUT);
        clock.StopAnimation();
        EXPECT_EQ(WaitForSingleObject(clock.m_threadIdle, 0), WAIT_OBJECT_0);
        EXPECT_EQ(WaitForSingleObject(clock.m_stopEvent, 0), WAIT_OBJECT_0) << "stays signalled until the next start";
        clock.StopAnimation();  // on an ended thread: at once
        EXPECT_TRUE(clock.StartAnimation());
        EXPECT_EQ(WaitForSingleObject(clock.m_stopEvent, 0), WAIT_TIMEOUT);
    });
}

// A restart goes on from the character's frame; it never starts it over.
TEST(Animation, StopAndStartKeepTheCharactersFrame) {
    withRunningClock([](ClockDialog& clock) {
        for (DWORD frame : {3u, 4u}) {
            clock.StopAnimation();
            ASSERT_TRUE(clock.m_person.CreateBlank(clock.m_screen.GetDirectDraw(), 0, 0, 50, 10, 5, "Strip"));
            clock.m_person.SetFrame(frame);
            ASSERT_TRUE(clock.StartAnimation());
            clock.StopAnimation();
            const DWORD shown = clock.m_person.GetFrame();
            EXPECT_TRUE(shown == frame || shown == (frame + 1) % 5) << "from " << frame << " to " << shown;
        }
        EXPECT_TRUE(clock.StartAnimation());
    });
}

// After the close path the engine objects are empty before the dialog ends.
TEST(Animation, TheClosePathLeavesEveryEngineObjectReleased) {
    platform::testing::StartGuiForTests();
    test_support::ConfigHome home;
    ClockDialog dialog;
    platform::testing::RunSoon([&] {
        MSG escape{dialog.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
        dialog.PreTranslateMessage(&escape);
    });
    dialog.DoModal();
    EXPECT_EQ(dialog.m_screen.GetDirectDraw(), nullptr);
    EXPECT_EQ(dialog.m_screen.GetBackBuffer(), nullptr);
    for (CDXSprite* sprite : {&dialog.m_person, &dialog.m_face, &dialog.m_hands}) EXPECT_FALSE(sprite->IsValid());
    EXPECT_FALSE(dialog.m_sound.Rewind()) << "no chime buffer";
    EXPECT_EQ(dialog.m_threadIdle, nullptr);
    EXPECT_EQ(dialog.m_stopEvent, nullptr);
    EXPECT_EQ(dialog.m_thread, nullptr);
}

// The close writes the settings before it stops the animation: while another
// writer's lock holds the write up, nobody has asked the thread to stop and it
// still runs. The lock is let go well within the second the write waits.
TEST(Animation, TheCloseWritesTheSettingsWhileTheAnimationStillRuns) {
    platform::testing::StartGuiForTests();
    test_support::ConfigHome home;
    home.writeSettings("[Settings]\n");
    const int lock = ::open((home.settingsPath() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    ClockDialog dialog;
    bool stopAskedWhileWriting = true, idleWhileWriting = true;
    std::thread otherWriter;
    platform::testing::RunSoon([&] {
        const HANDLE stopEvent = dialog.m_stopEvent, threadIdle = dialog.m_threadIdle;
        otherWriter = std::thread([&, stopEvent, threadIdle] {
            Sleep(250);
            stopAskedWhileWriting = WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0;
            idleWhileWriting = WaitForSingleObject(threadIdle, 0) == WAIT_OBJECT_0;
            ::close(lock);
        });
        MSG escape{dialog.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
        dialog.PreTranslateMessage(&escape);
    });
    dialog.DoModal();
    otherWriter.join();
    EXPECT_FALSE(stopAskedWhileWriting);
    EXPECT_FALSE(idleWhileWriting);
    EXPECT_NE(home.readSettings().find("\nPerson=\nSound=1\n"), std::string::npos) << "written once the lock was free";
}

TEST(Animation, TwoHundredStopsAndStartsWhileTickingNeverDeadlock) {
    withRunningClock([](ClockDialog& clock) {
        std::mt19937 random(7);
        for (int cycle = 0; cycle < 200; ++cycle) {
            clock.StopAnimation();
            ASSERT_TRUE(clock.StartAnimation()) << "cycle " << cycle;
            Sleep(random() % 3);
        }
    });
}

TEST(Animation, TheFirstPassShowsTheSecondFrameOverTheFace) {
    withRunningClock([](ClockDialog& clock) {
        clock.StopAnimation();
        // The tick's statics live as long as the process, and this process has
        // run other clocks within the same second: make sure the hands are drawn.
        clock.DrawHands(10, 10, 30);
        clock.m_person.SetFrame(0);
        clock.m_person.NextFrame(TRUE);
        clock.TickFrame();
        EXPECT_EQ(clock.m_person.GetFrame(), 1u);

        // The back buffer holds frame 1 of the built-in character at (37,25).
        CDXImage probe;
        ASSERT_TRUE(probe.LoadFromResource(clock.m_screen.GetDirectDraw(), MAKEINTRESOURCE(129)));
        HDC character = probe.GetDC();
        HDC back = clock.m_screen.GetBackBufferDC();
        ASSERT_TRUE(character && back);
        const COLORREF key = GetPixel(character, 0, 0);
        // Where the two frames differ, the picture follows frame 1; pixels the
        // hands cover are left out.
        auto isHand = [](COLORREF c) {
            return c == RGB(255, 192, 192) || c == RGB(192, 192, 255) || c == RGB(192, 255, 192) || c == RGB(0, 0, 0);
        };
        int checked = 0, followsFrame1 = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 75; ++x) {
                const COLORREF frame0 = GetPixel(character, x, y), frame1 = GetPixel(character, 75 + x, y);
                const COLORREF shown = GetPixel(back, 37 + x, 25 + y);
                if (frame1 == frame0 || isHand(shown)) continue;
                ++checked;
                followsFrame1 += frame1 == key ? shown != frame0 : shown == frame1;
            }
        clock.m_screen.ReleaseBackBufferDC(back);
        probe.ReleaseDC(character);
        EXPECT_GT(checked, 100) << "the two frames differ visibly";
        EXPECT_GE(followsFrame1, checked * 95 / 100);
    });
}

}  // namespace
