/*
 * Judges sounds by what reaches the output: generated noise is packed into a WAVE file, played
 * through CDXSound into OpenAL's wave-file output, and searched for in the captured samples.
 * Encode keeps the values the samples stand for, PlayOnce and ReadOutput bring back the capture,
 * and Occurrences and ExpectOnce compare the two by correlation, so volume and start time do not
 * matter. Tests that need an output run their body in openal_child::Run, which gets a
 * configuration and hands over the output's directory. A capture is read after the sound is
 * released or the output has closed its file.
 */
#include "sound/dxsound.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_testing.h"
#include "openal_child.h"
#include "riff_fixture.h"
#include "sound/wave.h"
#include "test_support.h"

using riff::Chunk;
using riff::ChunkClaiming;
using riff::FormatHead;
using riff::PcmFormat;
using riff::Riff;

namespace {

// The captured output must have this same rate, as ReadOutput checks. Samples can then be compared
// one for one, without resampling in between.
constexpr unsigned kRate = 11025;
// A quarter of a second; the division drops the fraction and gives 2756 frames.
constexpr std::size_t kFrames = kRate / 4;

using openal_child::kWaveOutput;

using Channel = std::vector<float>;

// Deterministic noise in [-0.5, 0.5]: it correlates only with itself, unshifted.
Channel Noise(std::size_t frames, unsigned seed) {
    Channel noise(frames);
    for (float& value : noise) {
        // The unsigned product wraps around at 32 bits by definition, so a seed gives the same
        // noise on each run.
        seed = seed * 1664525u + 1013904223u;
        // Dropping 8 bits leaves a 24-bit number, which a float holds exactly; the division brings
        // it below 1, and the subtraction centres it on 0.
        value = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f;
    }
    return noise;
}

// Encodes channels as PCM samples; `decoded` receives what the samples stand for.
std::string Encode(const std::vector<Channel>& channels, unsigned bits, std::vector<Channel>& decoded) {
    std::string bytes;
    decoded.assign(channels.size(), Channel{});
    // Samples are interleaved, one per channel in each frame. The first channel sets the number of
    // frames, so there must be at least one channel and the others must not be shorter.
    for (std::size_t frame = 0; frame < channels[0].size(); ++frame) {
        for (std::size_t c = 0; c < channels.size(); ++c) {
            if (bits == 8) {
                // 8-bit PCM is unsigned with silence at 128. A value of 0.5 becomes 128 + 64 = 192
                // and is decoded as 64 / 128 = 0.5.
                const int sample = 128 + static_cast<int>(std::lround(channels[c][frame] * 127));
                bytes += static_cast<char>(sample);
                decoded[c].push_back(static_cast<float>(sample - 128) / 128);
            } else {
                const int sample = static_cast<int>(std::lround(channels[c][frame] * 32767));
                // 16-bit PCM is signed, and the mask keeps the two's complement bits: -1 is
                // written as 0xFFFF.
                bytes += riff::U16(static_cast<unsigned>(sample) & 0xFFFF);
                decoded[c].push_back(static_cast<float>(sample) / 32768);
            }
        }
    }
    return bytes;
}

// Reads the captured stereo float output back with the WAVE reader.
std::vector<Channel> ReadOutput(const std::string& path) {
    HMMIO stream = nullptr;
    WAVEFORMATEX* format = nullptr;
    MMCKINFO riffChunk{};
    MMCKINFO data{};
    // Both channels exist even when loading fails, so callers can index them and get empty signals
    // instead of reading past the end.
    std::vector<Channel> channels(2);
    EXPECT_EQ(LoadWave(path.c_str(), &stream, &format, &riffChunk, FALSE), 0u);
    if (!stream) return channels;
    EXPECT_EQ(format->nChannels, 2);
    EXPECT_EQ(format->wBitsPerSample, 32);
    EXPECT_EQ(format->nSamplesPerSec, kRate);
    // The data offset of the RIFF chunk points at its form type. Four bytes further the first
    // subchunk begins, and the search for the data chunk has to start there.
    mmioSeek(stream, static_cast<LONG>(riffChunk.dwDataOffset + 4), SEEK_SET);
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    EXPECT_EQ(mmioDescend(stream, &data, &riffChunk, MMIO_FINDCHUNK), 0u);
    std::vector<float> samples(data.cksize / sizeof(float));
    UINT actual = 0;
    EXPECT_EQ(ReadWaveData(stream, data.cksize, reinterpret_cast<BYTE*>(samples.data()), &data, &actual), 0u);
    CloseWave(&format, &stream);
    // Left and right samples alternate. The bound on i + 1 drops a last sample that has no
    // partner.
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        channels[0].push_back(samples[i]);
        channels[1].push_back(samples[i + 1]);
    }
    return channels;
}

// The range is cut at the signal's end, so a caller may pass bounds beyond it; a range that starts
// there has energy 0.
double Energy(const Channel& signal, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to && i < signal.size(); ++i) sum += double(signal[i]) * signal[i];
    return sum;
}

// Offsets at which `signal` holds `reference` (normalised correlation above 0.99).
std::vector<std::size_t> Occurrences(const Channel& signal, const Channel& reference) {
    std::vector<std::size_t> found;
    const std::size_t length = reference.size();
    const double referenceEnergy = Energy(reference, 0, length);
    // Adding the length on the left avoids subtracting unsigned sizes: a signal shorter than the
    // reference gives no offsets instead of a huge bound.
    for (std::size_t offset = 0; offset + length <= signal.size(); ++offset) {
        const double windowEnergy = Energy(signal, offset, offset + length);
        // Nearly silent windows are skipped, which also keeps a zero energy out of the division
        // below.
        if (windowEnergy < 1e-3 * referenceEnergy) continue;
        double dot = 0;
        for (std::size_t i = 0; i < length; ++i) dot += double(signal[offset + i]) * reference[i];
        // Dividing by both energies removes the volume: a copy at half loudness still scores 1,
        // while unrelated noise stays near 0.
        if (dot / std::sqrt(windowEnergy * referenceEnergy) > 0.99) found.push_back(offset);
    }
    return found;
}

// The sound once and nothing else: one occurrence, a scaled copy of the
// reference with nothing mixed in, and silence around it.
void ExpectOnce(const Channel& signal, const Channel& reference) {
    const std::vector<std::size_t> found = Occurrences(signal, reference);
    // The assertion returns from this function, so found[0] below is read only when it exists.
    ASSERT_EQ(found.size(), 1u);
    const std::size_t start = found[0];
    const std::size_t end = start + reference.size();
    double dot = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) dot += double(signal[start + i]) * reference[i];
    // This is the least-squares gain: if the capture is 0.7 times the reference, it comes out as
    // 0.7 and the residual as 0. Whatever else was mixed in remains in the residual.
    const double gain = dot / Energy(reference, 0, reference.size());
    double residual = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) residual += std::pow(signal[start + i] - gain * reference[i], 2);
    const double sound = Energy(signal, start, end);
    // Energy goes with the square of amplitude, so 1e-4 allows a deviation of about one hundredth
    // of the sound's level.
    EXPECT_LT(residual, 1e-4 * sound);
    EXPECT_LT(Energy(signal, 0, start) + Energy(signal, end, signal.size()), 1e-4 * sound);
}

void WaitUntilSilent(CDXSound& sound) {
    // The deadline turns a sound that does not end into a failed expectation instead of a hung
    // run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sound.IsPlaying() && std::chrono::steady_clock::now() < deadline) Sleep(5);
    EXPECT_FALSE(sound.IsPlaying());
}

// Plays the file's sound once from its start and returns the captured output.
std::vector<Channel> PlayOnce(const std::string& dir, const std::string& wave) {
    riff::TempDir files;
    CDXSound sound;
    EXPECT_TRUE(sound.LoadFromFile(nullptr, files.Write("s.wav", wave).c_str()));
    EXPECT_TRUE(sound.Rewind());
    EXPECT_TRUE(sound.Play(FALSE));
    WaitUntilSilent(sound);
    // The pause gives an unwanted second round time to reach the capture, where ExpectOnce would
    // find it.
    Sleep(100);
    // The sound is released before the capture is read, so that the output is finished with its
    // file.
    sound.Release();
    return ReadOutput(dir + "/out.wav");
}

TEST(DXSound, EmptyObjectDoesNothing) {
    CDXSound sound;
    EXPECT_FALSE(sound.Play(FALSE));
    EXPECT_FALSE(sound.Play(TRUE));
    EXPECT_FALSE(sound.Stop());
    EXPECT_FALSE(sound.Rewind());
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_FALSE(sound.IsBufferLost());
    sound.Release();
    EXPECT_STREQ(sound.GetRuntimeClass()->m_lpszClassName, "CDXSound");
    EXPECT_EQ(sound.GetRuntimeClass()->m_pBaseClass, RUNTIME_CLASS(CObject));
    // 0xFFFF is the schema number MFC gives to classes that have runtime type information but no
    // serialization.
    EXPECT_EQ(sound.GetRuntimeClass()->m_wSchema, 0xFFFFu);
}

TEST(DXSound, UnreadableSourcesFailAndLeaveItEmpty) {
    riff::TempDir files;
    const std::string nonPcm =
        Riff("WAVE", Chunk("fmt ", FormatHead(2, 1, kRate, 4) + riff::U16(0)) + Chunk("data", "abcd"));
    // The override without a value makes the resource absent, whatever the program has embedded
    // under that number.
    platform::testing::OverrideResource("WAVE", 902, std::nullopt);
    // Taken before the loads and compared after them: a failing path that forgot to close its file
    // would raise the count.
    const std::size_t descriptors = riff::OpenDescriptorCount();
    CDXSound sound;
    EXPECT_FALSE(sound.LoadFromFile(nullptr, files.Write("adpcm.wav", nonPcm).c_str()));
    EXPECT_FALSE(sound.LoadFromFile(nullptr, files.Write("nodata.wav", Riff("WAVE", PcmFormat(1, kRate, 8))).c_str()));
    EXPECT_FALSE(sound.LoadFromFile(nullptr, "/nonexistent/chime.wav"));
    EXPECT_FALSE(sound.LoadFromResource(nullptr, 902));
    EXPECT_FALSE(sound.Play(FALSE));
    EXPECT_FALSE(sound.Rewind());
    EXPECT_EQ(riff::OpenDescriptorCount(), descriptors);
    platform::testing::ClearResourceOverrides();
}

struct FormatCase {
    const char* name;
    unsigned channels;
    unsigned bits;
};

TEST(DXSoundOutput, RewindThenPlayOncePlaysTheSoundOnce) {
    openal_child::Run(kWaveOutput, [](const std::string& dir) {
        const FormatCase cases[] = {{"mono 8", 1, 8}, {"mono 16", 1, 16}, {"stereo 8", 2, 8}, {"stereo 16", 2, 16}};
        for (const FormatCase& c : cases) {
            SCOPED_TRACE(c.name);
            // Each channel has noise from its own seed, so swapped or mixed channels would not
            // correlate with what is expected.
            std::vector<Channel> source = {Noise(kFrames, 1)};
            if (c.channels == 2) source.push_back(Noise(kFrames, 2));
            std::vector<Channel> expected;
            const std::string samples = Encode(source, c.bits, expected);
            const std::vector<Channel> output = PlayOnce(dir, riff::PcmWave(c.channels, kRate, c.bits, samples));
            ExpectOnce(output[0], expected[0]);
            // For stereo, back() is the right channel. For mono it is the single channel again, so
            // a mono sound must come out of both sides.
            ExpectOnce(output[1], expected.back());
        }
    });
}

TEST(DXSoundOutput, DataBeforeFormatLoads) {
    openal_child::Run(kWaveOutput, [](const std::string& dir) {
        std::vector<Channel> expected;
        const std::string samples = Encode({Noise(kFrames, 3)}, 16, expected);
        // The samples come before the format that describes them, so a reader going straight
        // through cannot interpret them yet. The LIST chunk between them has an odd length of 3,
        // and RIFF chunks start at even offsets.
        const std::vector<Channel> output =
            PlayOnce(dir, Riff("WAVE", Chunk("data", samples) + Chunk("LIST", "abc") + PcmFormat(1, kRate, 16)));
        ExpectOnce(output[0], expected[0]);
    });
}

TEST(DXSoundOutput, BytesADataChunkLacksPlayAsSilence) {
    openal_child::Run(kWaveOutput, [](const std::string& dir) {
        for (unsigned bits : {8u, 16u}) {
            SCOPED_TRACE(bits);
            std::vector<Channel> expected;
            const std::string samples = Encode({Noise(kFrames, 4)}, bits, expected);
            // The chunk claims three times the bytes it has: at 8 bits 2756 are there and 8268 are
            // claimed. The missing ones must be silent, which is 128 at 8 bits but 0 at 16; zero
            // bytes at 8 bits would be a full negative level, which ExpectOnce counts as sound
            // outside the reference.
            const std::string wave = Riff(
                "WAVE", PcmFormat(1, kRate, bits) + ChunkClaiming("data", static_cast<DWORD>(3 * samples.size()), samples));
            ExpectOnce(PlayOnce(dir, wave)[0], expected[0]);
        }
    });
}

TEST(DXSoundOutput, LoopedPlayRepeatsUntilStop) {
    openal_child::Run(kWaveOutput, [](const std::string& dir) {
        std::vector<Channel> expected;
        const std::string samples = Encode({Noise(kFrames, 5)}, 8, expected);
        riff::TempDir files;
        CDXSound sound;
        ASSERT_TRUE(sound.LoadFromFile(nullptr, files.Write("s.wav", riff::PcmWave(1, kRate, 8, samples)).c_str()));
        ASSERT_TRUE(sound.Play(TRUE));
        Sleep(1100);  // four and a half rounds
        EXPECT_TRUE(sound.IsPlaying());
        EXPECT_TRUE(sound.Stop());
        EXPECT_FALSE(sound.IsPlaying());
        // Longer than the quarter second of one round, so a loop that went on after Stop would
        // show in the capture.
        Sleep(300);
        sound.Release();

        const Channel left = ReadOutput(dir + "/out.wav")[0];
        const std::vector<std::size_t> found = Occurrences(left, expected[0]);
        // About four rounds fit into the wait; asking for three leaves room for a late start and
        // for the last one being cut short.
        ASSERT_GE(found.size(), 3u);
        // Rounds must follow each other at exactly 2756 frames, without a gap or a lost sample at
        // the seam.
        for (std::size_t i = 1; i < found.size(); ++i) EXPECT_EQ(found[i] - found[i - 1], kFrames);
        // The last full round takes one length, and the round that Stop cut short at most another,
        // so silence is expected after two.
        const std::size_t afterStop = found.back() + 2 * kFrames;
        EXPECT_LT(Energy(left, afterStop, left.size()), 1e-4 * Energy(left, found[0], found[0] + kFrames));
    });
}

TEST(DXSoundOutput, FailedSecondLoadLeavesNothingLoaded) {
    openal_child::Run(kWaveOutput, [](const std::string&) {
        riff::TempDir files;
        std::vector<Channel> expected;
        CDXSound sound;
        ASSERT_TRUE(sound.LoadFromFile(
            nullptr, files.Write("s.wav", riff::PcmWave(1, kRate, 8, Encode({Noise(kFrames, 6)}, 8, expected))).c_str()));
        // The sound is still looping when the bad file is loaded. The failing load has to stop it
        // and drop the old samples, so that neither Play nor Rewind finds anything afterwards.
        ASSERT_TRUE(sound.Play(TRUE));
        EXPECT_FALSE(sound.LoadFromFile(nullptr, files.Write("bad.wav", Riff("WAVE", "")).c_str()));
        EXPECT_FALSE(sound.IsPlaying());
        EXPECT_FALSE(sound.Play(FALSE));
        EXPECT_FALSE(sound.Rewind());
    });
}

TEST(DXSoundOutput, EmbeddedChimePlays) {
    openal_child::Run(kWaveOutput, [](const std::string& dir) {
        CDXSound sound;
        ASSERT_TRUE(sound.LoadFromResource(nullptr, 142));
        EXPECT_TRUE(sound.Rewind());
        EXPECT_TRUE(sound.Play(FALSE));
        WaitUntilSilent(sound);
        sound.Release();
        const Channel left = ReadOutput(dir + "/out.wav")[0];
        // The test has no reference for the embedded samples, so it asks for audible energy rather
        // than for a match.
        EXPECT_GT(Energy(left, 0, left.size()), 1.0);
    });
}

// Whether this process has the file open.
bool HoldsOpen(const std::string& path) {
    // Each entry of /proc/self/fd is a link to what the descriptor has open, so the path must be
    // written as the system writes it. A descriptor that closes during the walk makes read_symlink
    // report an error and return an empty path, which does not match.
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
        // The output closes some time after the sound ends, so it is polled for up to three
        // seconds and then looked at once more for the answer.
        auto releasedSoon = [&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (HoldsOpen(output) && std::chrono::steady_clock::now() < deadline) Sleep(20);
            return !HoldsOpen(output);
        };
        riff::TempDir files;
        std::vector<Channel> expected;
        CDXSound sound;
        ASSERT_TRUE(sound.LoadFromFile(
            nullptr, files.Write("s.wav", riff::PcmWave(1, kRate, 16, Encode({Noise(kFrames, 9)}, 16, expected))).c_str()));
        EXPECT_TRUE(releasedSoon()) << "held after the load";
        // The baseline is counted once the output is closed, so it contains no mixer thread, and
        // each round has to come back to it.
        const std::size_t idleThreads = test_support::ThreadCount();
        // The second round proves that the output can be opened again after it was given up.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            ASSERT_TRUE(sound.Rewind());
            ASSERT_TRUE(sound.Play(FALSE));
            EXPECT_TRUE(HoldsOpen(output));
            WaitUntilSilent(sound);
            EXPECT_TRUE(releasedSoon()) << "held after the sound";
            EXPECT_EQ(test_support::ThreadCount(), idleThreads);
            // The capture is complete although the sound is still loaded, because the output has
            // closed its file. Finding one occurrence also in the second round means that
            // reopening started the file afresh.
            ExpectOnce(ReadOutput(output)[0], expected[0]);
        }
        sound.Release();
    });
}

// The output is looked for at each play, so that one that comes later serves.
TEST(DXSoundOutput, WithoutADeviceTheLoadSucceedsAndThePlayFailsQuietly) {
    // Two ways to have no output: a file in a directory that does not exist, and an ALSA device
    // that does not exist.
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
        // Run hands back what the child reported as errors; a missing output must leave that
        // empty.
        EXPECT_EQ(errors, "") << config;
    }
}

// Everything a reader of the pipe gets, once someone opens it.
class PipeReader {
public:
    // The path is copied into the thread, since the parameter is gone once the constructor
    // returns. Opening a FIFO for reading blocks until a writer opens it too, and read returns 0
    // when the last writer has closed it, which ends the loop.
    explicit PipeReader(std::string path) : m_thread([this, path] {
        const int fd = ::open(path.c_str(), O_RDONLY);
        char buffer[4096];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            m_bytes.append(buffer, static_cast<std::size_t>(n));
        if (fd >= 0) ::close(fd);
    }) {}
    // Waits for the writer to close the pipe.
    std::string Bytes() {
        // Joining first makes the bytes complete and visible to this thread. It has to be done
        // exactly once: a second join is an error, and destroying a thread that was not joined
        // ends the process.
        m_thread.join();
        return m_bytes;
    }

private:
    std::string m_bytes;
    // Declared after m_bytes because members are built in this order, and the thread may append as
    // soon as it starts.
    std::thread m_thread;
};

// The wave output opens its file when the device opens; a FIFO with no reader
// blocks it the way a sound server that never answers does.
TEST(DXSoundOutput, AnOutputThatDoesNotAnswerHoldsUpNeitherTheLoadNorTheRelease) {
    openal_child::Run(kWaveOutput, [](const std::string& dir) {
        const std::string output = dir + "/out.wav";
        // The FIFO takes the place of the output file before any sound is loaded, so the device's
        // open blocks on it.
        ASSERT_EQ(::mkfifo(output.c_str(), 0600), 0);
        riff::TempDir files;
        std::vector<Channel> expected;
        const std::string wave = riff::PcmWave(1, kRate, 8, Encode({Noise(kFrames, 8)}, 8, expected));
        {
            CDXSound silent;
            ASSERT_TRUE(silent.LoadFromFile(nullptr, files.Write("s.wav", wave).c_str()));
            // Play must come back with FALSE rather than wait for the open, and Release below must
            // not wait for it either.
            EXPECT_FALSE(silent.Play(FALSE)) << "no output yet";
            EXPECT_FALSE(silent.IsPlaying());
            silent.Release();
        }
        // A reader lets the output open late; a sound loaded meanwhile plays then.
        CDXSound late;
        ASSERT_TRUE(late.LoadFromFile(nullptr, files.Write("s.wav", wave).c_str()));
        // From here on a reader exists and the blocked open can finish. That takes an unknown
        // time, so Play is repeated until it succeeds or the deadline passes.
        PipeReader reader(output);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!late.Play(FALSE) && std::chrono::steady_clock::now() < deadline) Sleep(10);
        WaitUntilSilent(late);
        // Release comes before Bytes, which does not return until the output has closed the pipe.
        late.Release();
        const std::string bytes = reader.Bytes();
        double energy = 0;
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            float sample;
            std::memcpy(&sample, bytes.data() + i, 4);
            // The stream is not parsed, so header bytes are read as floats too. Values beyond 1
            // are left out, and so is NaN, for which the comparison is false.
            if (std::fabs(sample) <= 1) energy += double(sample) * sample;
        }
        EXPECT_GT(energy, 1.0) << "the sound reached the output that opened late";
    });
}

// The animation thread plays; after it has ended the other thread stops, whose
// wait spins while the device's own thread is still mixing.
DWORD PlayLooped(LPVOID sound) {
    // The caller keeps ownership and must keep the sound alive until this thread has ended. The
    // results are not checked here; the test looks at IsPlaying afterwards.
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
        ASSERT_TRUE(sound.LoadFromFile(
            nullptr, files.Write("s.wav", riff::PcmWave(1, kRate, 16, Encode({Noise(kFrames, 7)}, 16, expected))).c_str()));
        for (int round = 0; round < 3; ++round) {
            HANDLE player = CreateThread(nullptr, 0, PlayLooped, &sound, 0, nullptr);
            ASSERT_NE(player, nullptr);
            // The thread that started the loop is gone before Stop is called, so playing must not
            // depend on it. Three rounds repeat the handover on the same sound.
            ASSERT_EQ(WaitForSingleObject(player, INFINITE), WAIT_OBJECT_0);
            CloseHandle(player);
            // The pause lets the device's thread get into the loop, so that Stop meets it while it
            // is mixing.
            Sleep(50);
            EXPECT_TRUE(sound.IsPlaying());
            EXPECT_TRUE(sound.Stop());
            EXPECT_FALSE(sound.IsPlaying());
        }
    });
}

}  // namespace
