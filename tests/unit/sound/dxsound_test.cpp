// The sound objects: an empty one, sources they refuse, and what plays: once,
// looped, from files whose chunks come in any order or fall short.
#include "sound/dxsound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dxsound_fixture.h"
#include "platform/kernel_testing.h"
#include "tests/support/openal_child.h"
#include "tests/support/riff_fixture.h"
#include "tests/support/test_support.h"

using riff::Chunk;
using riff::ChunkClaiming;
using riff::FormatHead;
using riff::PcmFormat;
using riff::Riff;

namespace {

using openal_child::kWaveOutput;

// Plays the file's sound once from its start and returns the captured output.
std::vector<Channel> PlayOnce(const std::string& dir, const std::string& wave) {
    riff::TempDir files;
    CDXSound sound;
    EXPECT_TRUE(sound.LoadFromFile(nullptr, files.Write("s.wav", wave).c_str()));
    EXPECT_TRUE(sound.Rewind());
    EXPECT_TRUE(sound.Play(FALSE));
    WaitUntilSilent(sound);
    // Any sound that came back within this pause would still reach the capture, where the silence
    // check in ExpectOnce would catch it.
    Sleep(100);
    // The return expression is evaluated before the destructor of `sound` runs, so without this
    // explicit release the capture would be read while the object still held its sound.
    sound.Release();
    return ReadOutput(dir + "/out.wav");
}

// With nothing loaded, the playback calls report failure and the two queries answer false, and
// Release may be called all the same. 0xFFFF is the schema number MFC gives to classes that do not
// support serialization.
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
    EXPECT_EQ(sound.GetRuntimeClass()->m_wSchema, 0xFFFFu);
}

TEST(DXSound, UnreadableSourcesFailAndLeaveItEmpty) {
    riff::TempDir files;
    // LoadWave accepts a format of this shape (see NonPcmWithoutExtra in wave_test.cpp), so this
    // case checks that the sound object itself turns down a format tag other than 1.
    const std::string nonPcm =
        Riff("WAVE", Chunk("fmt ", FormatHead(2, 1, kRate, 4) + riff::U16(0)) + Chunk("data", "abcd"));
    platform::testing::OverrideResource("WAVE", 902, std::nullopt);
    // Compared again while `sound` is still alive, so a file that a failed load left open shows up
    // before the destructor could close it.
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
            std::vector<Channel> source = {Noise(kFrames, 1)};
            // The second seed gives the right channel noise of its own, so swapped or mixed
            // channels would fail the comparison.
            if (c.channels == 2) source.push_back(Noise(kFrames, 2));
            std::vector<Channel> expected;
            const std::string samples = Encode(source, c.bits, expected);
            const std::vector<Channel> output = PlayOnce(dir, riff::PcmWave(c.channels, kRate, c.bits, samples));
            ExpectOnce(output[0], expected[0]);
            // For stereo, back() is the right channel; for mono it is the only one, so a mono
            // sound must come out of both output channels.
            ExpectOnce(output[1], expected.back());
        }
    });
}

TEST(DXSoundOutput, DataBeforeFormatLoads) {
    openal_child::Run(kWaveOutput, [](const std::string& dir) {
        std::vector<Channel> expected;
        const std::string samples = Encode({Noise(kFrames, 3)}, 16, expected);
        // "LIST" holds three bytes, an odd size, so the search for the format has to step over
        // RIFF's pad byte as well as over the samples.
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
            // At 8 bits, 2756 bytes are present and 8268 are claimed. The 5512 missing ones must
            // play as silence, which is the value 128 at 8 bits but 0 at 16; zero bytes at 8 bits
            // would decode to -1 and break the silence check. Hence both depths.
            const std::string wave =
                Riff("WAVE", PcmFormat(1, kRate, bits) +
                                 ChunkClaiming("data", static_cast<DWORD>(3 * samples.size()), samples));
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
        // No Rewind comes first: a freshly loaded sound must play without one.
        ASSERT_TRUE(sound.Play(TRUE));
        Sleep(1100);  // four and a half rounds
        EXPECT_TRUE(sound.IsPlaying());
        EXPECT_TRUE(sound.Stop());
        EXPECT_FALSE(sound.IsPlaying());
        // Captures about 3300 frames after the stop, more than one round of 2756, so that the
        // silence check below has something to measure.
        Sleep(300);
        sound.Release();

        const Channel left = ReadOutput(dir + "/out.wav")[0];
        const std::vector<std::size_t> found = Occurrences(left, expected[0]);
        ASSERT_GE(found.size(), 3u);
        // A distance of exactly one sound length means that no frame is lost or added where the
        // loop starts over.
        for (std::size_t i = 1; i < found.size(); ++i) EXPECT_EQ(found[i] - found[i - 1], kFrames);
        // The last full match ends one length after its start, and the round that Stop cut off can
        // take up to one more. With rounds at 0, 2756, 5512 and 8268, silence is required from
        // 13780 on, while the capture runs to about 15400.
        const std::size_t afterStop = found.back() + 2 * kFrames;
        EXPECT_LT(Energy(left, afterStop, left.size()), 1e-4 * Energy(left, found[0], found[0] + kFrames));
    });
}

TEST(DXSoundOutput, FailedSecondLoadLeavesNothingLoaded) {
    openal_child::Run(kWaveOutput, [](const std::string&) {
        riff::TempDir files;
        std::vector<Channel> expected;
        CDXSound sound;
        ASSERT_TRUE(sound.LoadFromFile(nullptr, NoiseWave(files, 8, 6, expected).c_str()));
        // Looped, so that the sound cannot simply run out: if it is silent after the failed load,
        // the load stopped it.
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
        // There is no reference to compare the chime with, so this only asks for audible output; a
        // hundred samples of 0.1 would come to an energy of 1.0.
        EXPECT_GT(Energy(left, 0, left.size()), 1.0);
    });
}

}  // namespace
