/*
 * Checks how WAVE data is opened, read and closed, using RIFF bytes built in memory. The
 * parameterised tests run twice, with the bytes in a temporary file and as a "WAVE" resource, and
 * both sources must behave alike. Loading fills the fixture's stream, format and RIFF chunk;
 * finding the data chunk then fills m_data, whose cksize counts down as bytes are read. A test
 * that loads successfully has to call CloseWave itself, because the teardown only clears the
 * resource overrides.
 */
#include "sound/wave.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/kernel_testing.h"
#include "platform/resources.h"
#include "tests/support/riff_fixture.h"

using riff::Chunk;
using riff::ChunkClaiming;
using riff::FormatHead;
using riff::PcmFormat;
using riff::Riff;
using riff::U16;

namespace {

constexpr UINT kResourceId = 901;

enum class Source { File, Resource };
const char* CaseName(Source source) { return source == Source::File ? "File" : "Resource"; }
// GoogleTest finds this overload by argument-dependent lookup and prints the source's name, not
// its raw bytes, when it describes a parameter.
void PrintTo(Source source, std::ostream* out) { *out << CaseName(source); }

// Puts WAVE bytes where LoadWave finds them: a file, or a "WAVE" resource.
class WaveSourceTest : public ::testing::TestWithParam<Source> {
protected:
    void TearDown() override { platform::testing::ClearResourceOverrides(); }

    // Returns LoadWave's result code, 0 for success. The last argument tells LoadWave whether the
    // first is a path or a resource id disguised as a pointer.
    UINT Load(const std::string& bytes) {
        if (GetParam() == Source::File)
            return LoadWave(m_dir.Write("w.wav", bytes).c_str(), &m_stream, &m_format, &m_riff, FALSE);
        platform::testing::OverrideResource("WAVE", kResourceId, bytes);
        return LoadWave(MAKEINTRESOURCE(kResourceId), &m_stream, &m_format, &m_riff, TRUE);
    }
    // Loads and then finds the data chunk as the sound object does.
    void LoadData(const std::string& bytes) {
        ASSERT_EQ(Load(bytes), 0u);
        // LoadWave leaves the stream behind the format chunk, so the search goes back to the first
        // chunk: the RIFF contents start at offset 8 and the form type takes four bytes, which
        // gives 12.
        ASSERT_NE(mmioSeek(m_stream, static_cast<LONG>(m_riff.dwDataOffset + 4), SEEK_SET), -1);
        m_data.ckid = mmioFOURCC('d', 'a', 't', 'a');
        ASSERT_EQ(mmioDescend(m_stream, &m_data, &m_riff, MMIO_FINDCHUNK), 0u);
    }
    std::string ReadData(UINT count, UINT* result) {
        std::string bytes(count, '\0');
        // A value that ReadWaveData has to overwrite: if it stayed, the result would be resized to
        // 99 bytes and match none of the expected strings.
        UINT actual = 99;
        *result = ReadWaveData(m_stream, count, reinterpret_cast<BYTE*>(bytes.data()), &m_data, &actual);
        bytes.resize(actual);
        return bytes;
    }

    riff::TempDir m_dir;
    HMMIO m_stream = nullptr;
    WAVEFORMATEX* m_format = nullptr;
    MMCKINFO m_riff{};
    MMCKINFO m_data{};
};

// In a case that fails, only the bytes and the result code count; the other fields are
// placeholders. In one that succeeds, the format must be the first chunk, because the test
// compares 16 bytes from offset 20.
struct FormatCase {
    const char* name;
    std::string bytes;
    UINT result;
    WORD cbSize;
    std::string extra;
    LONG positionAfter;  // behind the "fmt " chunk and its pad byte
};

std::string WithData(const std::string& fmtChunk) { return Riff("WAVE", fmtChunk + Chunk("data", "ab")); }

// Format contents start at 20, after 12 bytes of RIFF header and 8 of chunk header. 18 bytes end
// at 38; 17 end at 37 and are padded to 38; 18 plus 3 extra end at 41 and are padded to 42. For
// PCM the extra count is ignored, so the 7 in the first case must come back as 0. Input that ends
// within the fixed part or the count gives WAVEERR_SHORTFORMAT, but missing extra bytes give
// WAVEERR_NOTWAVE.
const FormatCase kFormatCases[] = {
    {"Pcm18ByteFormat", WithData(Chunk("fmt ", FormatHead(1, 1, 11025, 8) + U16(7))), 0, 0, "", 38},
    {"OddSizedPcmFormat", WithData(Chunk("fmt ", FormatHead(1, 2, 22050, 16) + "z")), 0, 0, "", 38},
    {"NonPcmWithoutExtra", WithData(Chunk("fmt ", FormatHead(2, 1, 8000, 4) + U16(0))), 0, 0, "", 38},
    {"NonPcmWithExtra", WithData(Chunk("fmt ", FormatHead(0x11, 1, 8000, 4) + U16(3) + "xyz")), 0, 3, "xyz", 42},
    {"FormatOf14Bytes", WithData(Chunk("fmt ", FormatHead(1, 1, 11025, 8).substr(0, 14))), WAVEERR_NOTWAVE, 0, "", 0},
    {"OtherFormType", Riff("AVI ", PcmFormat(1, 11025, 8)), WAVEERR_NOTWAVE, 0, "", 0},
    {"NotRiff", Chunk("RIFX", "WAVE" + PcmFormat(1, 11025, 8)), WAVEERR_NOTWAVE, 0, "", 0},
    {"NoFormatChunk", Riff("WAVE", Chunk("data", "ab")), MMIOERR_CHUNKNOTFOUND, 0, "", 0},
    {"FormatCutShort", Riff("WAVE", ChunkClaiming("fmt ", 16, "0123456789")), WAVEERR_SHORTFORMAT, 0, "", 0},
    {"ExtraCountCutShort", Riff("WAVE", ChunkClaiming("fmt ", 18, FormatHead(2, 1, 8000, 4) + "\x01")),
     WAVEERR_SHORTFORMAT, 0, "", 0},
    {"ExtraBytesCutShort", Riff("WAVE", ChunkClaiming("fmt ", 28, FormatHead(2, 1, 8000, 4) + U16(10) + "abcd")),
     WAVEERR_NOTWAVE, 0, "", 0},
};

TEST_P(WaveSourceTest, ReadsTheFormatOrFailsLeavingNothing) {
    for (const FormatCase& c : kFormatCases) {
        SCOPED_TRACE(c.name);
        const std::size_t descriptors = riff::OpenDescriptorCount();
        ASSERT_EQ(Load(c.bytes), c.result);
        if (c.result != 0) {
            EXPECT_EQ(m_stream, nullptr);
            EXPECT_EQ(m_format, nullptr);
            EXPECT_EQ(riff::OpenDescriptorCount(), descriptors);
            continue;
        }
        ASSERT_NE(m_format, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(m_format), 16), c.bytes.substr(20, 16));
        EXPECT_EQ(m_format->cbSize, c.cbSize);
        // The extra bytes follow directly on the 16 bytes of fixed fields and the two of cbSize.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(m_format) + 18, c.cbSize), c.extra);
        EXPECT_EQ(mmioSeek(m_stream, 0, SEEK_CUR), c.positionAfter);
        EXPECT_EQ(m_riff.ckid, FOURCC_RIFF);
        EXPECT_EQ(m_riff.dwDataOffset, 8u);
        CloseWave(&m_format, &m_stream);
        EXPECT_EQ(m_format, nullptr);
        EXPECT_EQ(m_stream, nullptr);
    }
}

TEST_P(WaveSourceTest, ReadWaveDataDeliversWhatIsLeftThenNothing) {
    LoadData(riff::PcmWave(1, 11025, 8, "0123456789"));
    UINT result = 1;
    EXPECT_EQ(ReadData(4, &result), "0123");
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(m_data.cksize, 6u);
    EXPECT_EQ(ReadData(100, &result), "456789");
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(m_data.cksize, 0u);
    // Reading from a used-up chunk succeeds with zero bytes; it is not reported as
    // WAVEERR_DATAENDED.
    EXPECT_EQ(ReadData(5, &result), "");
    EXPECT_EQ(result, 0u);
    CloseWave(&m_format, &m_stream);
}

TEST_P(WaveSourceTest, ReadWaveDataCopiesAcrossBufferRefills) {
    std::string samples(20000, '\0');
    // Adding i / 256 shifts the pattern by one in each block of 256, so a block that is repeated,
    // skipped or misplaced changes the result.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<char>(i * 7 + i / 256);
    LoadData(riff::PcmWave(1, 11025, 8, samples));
    std::string copied;
    UINT result = 1;
    while (m_data.cksize > 0) {
        // The 20000 bytes arrive as 7001, 7001 and 5998.
        copied += ReadData(7001, &result);
        // Has to end the test at once, since a failing read might never bring cksize down to 0 and
        // the loop would not finish.
        ASSERT_EQ(result, 0u);
    }
    EXPECT_EQ(copied, samples);
    CloseWave(&m_format, &m_stream);
}

TEST_P(WaveSourceTest, ReadWaveDataReportsADataChunkThatEndsEarly) {
    const std::string present(50, 'p');
    LoadData(Riff("WAVE", PcmFormat(1, 11025, 8) + ChunkClaiming("data", 200, present)));
    std::string dest(200, '\0');
    UINT actual = 99;
    // Called directly because ReadData would cut the buffer to `actual`, which is 0 here, and hide
    // the 50 bytes that were copied before the data ran out.
    EXPECT_EQ(ReadWaveData(m_stream, 200, reinterpret_cast<BYTE*>(dest.data()), &m_data, &actual), WAVEERR_DATAENDED);
    EXPECT_EQ(actual, 0u);
    EXPECT_EQ(dest.substr(0, 50), present);
    EXPECT_EQ(m_data.cksize, 0u);
    CloseWave(&m_format, &m_stream);
}

INSTANTIATE_TEST_SUITE_P(Sources, WaveSourceTest, ::testing::Values(Source::File, Source::Resource),
                         [](const auto& info) { return std::string(CaseName(info.param)); });

TEST(LoadWave, MissingSourceGivesCannotOpenAndNothingOpen) {
    platform::testing::OverrideResource("WAVE", kResourceId, std::nullopt);
    // Non-null markers, never dereferenced, show that a failed load sets both pointers to null and
    // does not merely leave them alone.
    HMMIO stream = reinterpret_cast<HMMIO>(1);
    WAVEFORMATEX* format = reinterpret_cast<WAVEFORMATEX*>(1);
    MMCKINFO riffChunk{};
    EXPECT_EQ(LoadWave(MAKEINTRESOURCE(kResourceId), &stream, &format, &riffChunk, TRUE), WAVEERR_CANNOTOPEN);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(format, nullptr);
    EXPECT_EQ(LoadWave("/nonexistent/chime.wav", &stream, &format, &riffChunk, FALSE), WAVEERR_CANNOTOPEN);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(format, nullptr);
    platform::testing::ClearResourceOverrides();
}

TEST(LoadWave, ReadsAResourceInPlace) {
    platform::testing::OverrideResource("WAVE", kResourceId, riff::PcmWave(1, 11025, 8, "abcd"));
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCE(kResourceId), "WAVE");
    ASSERT_NE(resource, nullptr);
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, resource)));
    const std::string before(bytes, SizeofResource(nullptr, resource));

    HMMIO stream = nullptr;
    WAVEFORMATEX* format = nullptr;
    MMCKINFO riffChunk{};
    ASSERT_EQ(LoadWave(MAKEINTRESOURCE(kResourceId), &stream, &format, &riffChunk, TRUE), 0u);
    MMIOINFO info{};
    ASSERT_EQ(mmioGetInfo(stream, &info, 0), 0u);
    // The stream's buffer must be the resource's own memory and not a copy. The comparison after
    // CloseWave then shows that closing left those bytes unchanged.
    EXPECT_EQ(info.pchBuffer, bytes);
    CloseWave(&format, &stream);
    EXPECT_EQ(std::string(bytes, before.size()), before);
    platform::testing::ClearResourceOverrides();
}

// Null pointers are accepted and stay null.
TEST(CloseWave, AcceptsNothingToClose) {
    HMMIO stream = nullptr;
    WAVEFORMATEX* format = nullptr;
    CloseWave(&format, &stream);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(format, nullptr);
}

}  // namespace
