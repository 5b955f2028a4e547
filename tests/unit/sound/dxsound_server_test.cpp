// The chime against a sound server that takes the connection and never
// answers, as a hung or stopped one does.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "sound/dxsound.h"
#include "tests/e2e/silent_server.h"
#include "tests/support/riff_fixture.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;

// The chime's play gives up on the server; the release then ends the open
// that still waits on it, so no thread of the sound is left behind.
TEST(DXSoundServer, AReleaseAfterAPlayLeavesNoThreadWaitingOnAServerThatNeverAnswers) {
    riff::TempDir files;
    const std::string socket = (files.path() / "silent").string();
    SilentServer server(socket);
    ASSERT_TRUE(server.listening());
    test_support::ScopedVariable drivers("ALSOFT_DRIVERS", nullptr);
    test_support::ScopedVariable conf("ALSOFT_CONF", nullptr);
    test_support::ScopedVariable address("PULSE_SERVER", ("unix:" + socket).c_str());
    const std::size_t threads = test_support::ThreadCount();
    {
        CDXSound chime;
        ASSERT_TRUE(chime.LoadFromFile(nullptr, files.Write("s.wav", riff::PcmWave(1, 11025, 8, "abcd")).c_str()));
        EXPECT_TRUE(chime.Rewind());
        EXPECT_FALSE(chime.Play(FALSE)) << "the server never answered";
        chime.Release();
    }
    // The open, left alone, would wait two seconds for the server.
    const auto end = std::chrono::steady_clock::now() + 300ms;
    while (test_support::ThreadCount() > threads && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(test_support::ThreadCount(), threads) << "a thread still waits on the server";
}

}  // namespace
