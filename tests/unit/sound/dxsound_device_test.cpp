// The output device behind the sound objects: held only while a sound plays,
// looked for at each play, one that never answers, and a stop from another
// thread.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "dxsound_fixture.h"
#include "tests/support/openal_child.h"
#include "tests/support/riff_fixture.h"
#include "tests/support/test_support.h"

namespace {

using openal_child::kWaveOutput;

// Whether this process has the file open.
bool HoldsOpen(const std::string& path) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
        if (std::filesystem::read_symlink(entry.path(), error) == path) return true;
    return false;
}

// The wave output holds its file open, and runs a mixer thread, exactly while
// its device is open.
TEST(DXSoundOutput, TheOutputIsHeldOnlyWhileASoundPlays) {
    openal_child::Run(kWaveOutput, [](const std::string& dir) {
        const std::string output = dir + "/out.wav";
        auto releasedSoon = [&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (HoldsOpen(output) && std::chrono::steady_clock::now() < deadline) Sleep(20);
            return !HoldsOpen(output);
        };
        riff::TempDir files;
        std::vector<Channel> expected;
        CDXSound sound;
        ASSERT_TRUE(sound.LoadFromFile(nullptr, NoiseWave(files, 16, 9, expected).c_str()));
        EXPECT_TRUE(releasedSoon()) << "held after the load";
        const std::size_t idleThreads = test_support::ThreadCount();
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            ASSERT_TRUE(sound.Rewind());
            ASSERT_TRUE(sound.Play(FALSE));
            EXPECT_TRUE(HoldsOpen(output));
            WaitUntilSilent(sound);
            EXPECT_TRUE(releasedSoon()) << "held after the sound";
            EXPECT_EQ(test_support::ThreadCount(), idleThreads);
            ExpectOnce(ReadOutput(output)[0], expected[0]);
        }
        sound.Release();
    });
}

// The output is looked for at each play, so that one that comes later serves.
TEST(DXSoundOutput, WithoutADeviceTheLoadSucceedsAndThePlayFailsQuietly) {
    const char* const configs[] = {
        "[general]\ndrivers=wave\n[wave]\nfile=$DIR/missing/out.wav\n",
        "[general]\ndrivers=alsa\n[alsa]\ndevice=velomire_no_such_pcm\n",
    };
    for (const char* config : configs) {
        const std::string errors = openal_child::Run(config, [](const std::string&) {
            riff::TempDir files;
            CDXSound sound;
            EXPECT_TRUE(sound.LoadFromFile(nullptr, files.Write("s.wav", riff::PcmWave(1, kRate, 8, "abcd")).c_str()));
            EXPECT_FALSE(sound.Play(FALSE));
            EXPECT_FALSE(sound.IsPlaying());
        });
        EXPECT_EQ(errors, "") << config;
    }
}

// Everything a reader of the pipe gets, once someone opens it.
class PipeReader {
public:
    explicit PipeReader(std::string path)
        : m_thread([this, path] {
              const int fd = ::open(path.c_str(), O_RDONLY);
              char buffer[4096];
              for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                  m_bytes.append(buffer, static_cast<std::size_t>(n));
              if (fd >= 0) ::close(fd);
          }) {}
    // Waits for the writer to close the pipe.
    std::string Bytes() {
        m_thread.join();
        return m_bytes;
    }

private:
    std::string m_bytes;
    std::thread m_thread;
};

// The wave output opens its file when the device opens; a FIFO with no reader
// blocks it the way a sound server that never answers does.
TEST(DXSoundOutput, AnOutputThatDoesNotAnswerHoldsUpNeitherTheLoadNorTheRelease) {
    openal_child::Run(kWaveOutput, [](const std::string& dir) {
        const std::string output = dir + "/out.wav";
        ASSERT_EQ(::mkfifo(output.c_str(), 0600), 0);
        riff::TempDir files;
        std::vector<Channel> expected;
        const std::string wave = riff::PcmWave(1, kRate, 8, Encode({Noise(kFrames, 8)}, 8, expected));
        {
            CDXSound silent;
            ASSERT_TRUE(silent.LoadFromFile(nullptr, files.Write("s.wav", wave).c_str()));
            EXPECT_FALSE(silent.Play(FALSE)) << "no output yet";
            EXPECT_FALSE(silent.IsPlaying());
            silent.Release();
        }
        // A reader lets the output open late; a sound loaded meanwhile plays then.
        CDXSound late;
        ASSERT_TRUE(late.LoadFromFile(nullptr, files.Write("s.wav", wave).c_str()));
        PipeReader reader(output);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!late.Play(FALSE) && std::chrono::steady_clock::now() < deadline) Sleep(10);
        WaitUntilSilent(late);
        late.Release();
        const std::string bytes = reader.Bytes();
        double energy = 0;
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            float sample;
            std::memcpy(&sample, bytes.data() + i, 4);
            if (std::fabs(sample) <= 1) energy += double(sample) * sample;
        }
        EXPECT_GT(energy, 1.0) << "the sound reached the output that opened late";
    });
}

// The animation thread plays; after it has ended the other thread stops, whose
// wait spins while the device's own thread is still mixing.
DWORD PlayLooped(LPVOID sound) {
    auto* chime = static_cast<CDXSound*>(sound);
    chime->Rewind();
    chime->Play(TRUE);
    return 0;
}

TEST(DXSoundOutput, StopWaitsForAnotherThreadsPlay) {
    openal_child::Run(kWaveOutput, [](const std::string&) {
        riff::TempDir files;
        std::vector<Channel> expected;
        CDXSound sound;
        ASSERT_TRUE(sound.LoadFromFile(nullptr, NoiseWave(files, 16, 7, expected).c_str()));
        for (int round = 0; round < 3; ++round) {
            HANDLE player = CreateThread(nullptr, 0, PlayLooped, &sound, 0, nullptr);
            ASSERT_NE(player, nullptr);
            ASSERT_EQ(WaitForSingleObject(player, INFINITE), WAIT_OBJECT_0);
            CloseHandle(player);
            Sleep(50);
            EXPECT_TRUE(sound.IsPlaying());
            EXPECT_TRUE(sound.Stop());
            EXPECT_FALSE(sound.IsPlaying());
        }
    });
}

}  // namespace
