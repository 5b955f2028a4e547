/*
 * Checks that the mmio calls open, walk, seek and read a RIFF stream the same way whether it lies
 * in memory or in a file. The fixture opens one 46-byte stream at offset 0, and each parameterized
 * test runs once per kind of source. A test then moves the stream by chunk, by offset or through
 * the buffer pointers, and checks where it stands afterwards. Last, the fixture closes the stream
 * and compares the memory block with the constant it was copied from. The plain tests at the end
 * open their own streams or pass none.
 */
#include "platform/mmio.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>
#include <string>

#include "tests/support/riff_fixture.h"

using riff::Chunk;
using riff::Riff;

namespace {

constexpr DWORD kReadFlags = MMIO_ALLOCBUF | MMIO_DENYWRITE | MMIO_READ;
constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');

// RIFF "WAVE" { "odd " (3 bytes + pad), "data" (4 bytes) } then "tail" outside it.
//   0 RIFF hdr, 8 "WAVE", 12 "odd " hdr, 20 data, 23 pad, 24 "data" hdr, 32 data,
//  36 "tail" hdr, 44 data, 46 end.
const std::string kStream = Riff("WAVE", Chunk("odd ", "abc") + Chunk("data", "1234")) + Chunk("tail", "xy");

enum class Source { Memory, File };
const char* CaseName(Source source) { return source == Source::Memory ? "Memory" : "File"; }
void PrintTo(Source source, std::ostream* out) { *out << CaseName(source); }

// Opens kStream from memory, or from a file read through a 3-byte buffer so that
// nearly every step refills it.
class MmioTest : public ::testing::TestWithParam<Source> {
protected:
    void SetUp() override {
        // The memory stream points into this copy, so it must stay in place and unresized until
        // the stream is closed.
        m_bytes = kStream;
        MMIOINFO info{};
        if (GetParam() == Source::Memory) {
            info.fccIOProc = FOURCC_MEM;
            info.pchBuffer = m_bytes.data();
            info.cchBuffer = static_cast<LONG>(m_bytes.size());
            m_stream = mmioOpenA(nullptr, &info, kReadFlags);
        } else {
            info.cchBuffer = 3;
            m_stream = mmioOpenA(m_dir.Write("s.riff", kStream).c_str(), &info, kReadFlags);
        }
        ASSERT_NE(m_stream, nullptr);
    }
    void TearDown() override {
        // TearDown runs even when the assertion in SetUp has failed, and then there is no stream
        // to close.
        if (m_stream) {
            EXPECT_EQ(mmioClose(m_stream, 0), 0u);
        }
        EXPECT_EQ(m_bytes, kStream) << "a memory block is never written";
    }
    LONG Position() { return mmioSeek(m_stream, 0, SEEK_CUR); }
    std::string Read(LONG count) {
        std::string bytes(static_cast<std::size_t>(count), '\0');
        const LONG got = mmioRead(m_stream, bytes.data(), count);
        // Cut to what was really read. A failed read (-1) also gives an empty string, so here it
        // looks the same as the end of the stream.
        bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
        return bytes;
    }

    riff::TempDir m_dir;
    std::string m_bytes;
    HMMIO m_stream = nullptr;
};

TEST_P(MmioTest, DescendsIntoRiffAndFindsChunksInsideIt) {
    MMCKINFO riffChunk{};
    ASSERT_EQ(mmioDescend(m_stream, &riffChunk, nullptr, 0), 0u);
    EXPECT_EQ(riffChunk.ckid, FOURCC_RIFF);
    // 4 bytes of form type, 8 + 3 + 1 for "odd " with its pad byte, and 8 + 4 for "data" make 28.
    EXPECT_EQ(riffChunk.cksize, 28u);
    EXPECT_EQ(riffChunk.fccType, mmioFOURCC('W', 'A', 'V', 'E'));
    // The form type counts as data, so the data begins at 8, while the stream already stands
    // behind the form type at 12.
    EXPECT_EQ(riffChunk.dwDataOffset, 8u);
    EXPECT_EQ(Position(), 12);

    // Skips "odd " and its pad byte.
    MMCKINFO data{};
    data.ckid = kData;
    ASSERT_EQ(mmioDescend(m_stream, &data, &riffChunk, MMIO_FINDCHUNK), 0u);
    EXPECT_EQ(data.cksize, 4u);
    EXPECT_EQ(data.dwDataOffset, 32u);
    EXPECT_EQ(Read(4), "1234");

    // "tail" lies behind the parent's end: not found, position unchanged.
    ASSERT_EQ(mmioSeek(m_stream, 12, SEEK_SET), 12);
    MMCKINFO tail{};
    tail.ckid = mmioFOURCC('t', 'a', 'i', 'l');
    // The parent ends at 8 + 28 = 36, just where the "tail" header begins.
    EXPECT_EQ(mmioDescend(m_stream, &tail, &riffChunk, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    EXPECT_EQ(Position(), 12);
    // Without a parent the search runs to the end of the stream.
    EXPECT_EQ(mmioDescend(m_stream, &tail, nullptr, MMIO_FINDCHUNK), 0u);
    EXPECT_EQ(Read(2), "xy");
}

TEST_P(MmioTest, AscendsPastThePadByte) {
    ASSERT_EQ(mmioSeek(m_stream, 12, SEEK_SET), 12);
    MMCKINFO odd{};
    ASSERT_EQ(mmioDescend(m_stream, &odd, nullptr, 0), 0u);
    EXPECT_EQ(odd.ckid, mmioFOURCC('o', 'd', 'd', ' '));
    EXPECT_EQ(Read(1), "a");
    // One of three bytes has been read. Ascending goes by the chunk's recorded offset and size,
    // not by the current position: 20 + 3 = 23, rounded up to the even offset 24.
    ASSERT_EQ(mmioAscend(m_stream, &odd, 0), 0u);
    EXPECT_EQ(Position(), 24);

    MMCKINFO beyond = odd;
    // The chunk would now end at 20 + 100 = 120, far behind the stream's end at 46, so the call
    // must refuse and stay where it is.
    beyond.cksize = 100;
    EXPECT_EQ(mmioAscend(m_stream, &beyond, 0), MMIOERR_CANNOTSEEK);
    EXPECT_EQ(Position(), 24);
}

TEST_P(MmioTest, DescendWithoutAWholeHeaderFindsNothing) {
    // Only four bytes are left, and a chunk header takes eight.
    ASSERT_EQ(mmioSeek(m_stream, -4, SEEK_END), 42);
    MMCKINFO chunk{};
    EXPECT_EQ(mmioDescend(m_stream, &chunk, nullptr, 0), MMIOERR_CHUNKNOTFOUND);
    EXPECT_EQ(Position(), 42);
    const UINT findRiff = 0x20;  // searching by form type is not offered
    EXPECT_EQ(mmioDescend(m_stream, &chunk, nullptr, findRiff), MMIOERR_INVALIDPARAM);
}

TEST_P(MmioTest, SeeksWithinTheStreamOnly) {
    struct Case {
        LONG offset;
        int origin;
        LONG expected;
    };
    // The cases share one stream and build on each other: 10, then 5 further to 15, then 15 back
    // to 0. The end itself, 46, is a valid position and 47 is not; 7 is no origin.
    const Case cases[] = {
        {10, SEEK_SET, 10}, {5, SEEK_CUR, 15},  {-15, SEEK_CUR, 0}, {0, SEEK_END, 46}, {-46, SEEK_END, 0},
        {47, SEEK_SET, -1}, {-1, SEEK_SET, -1}, {1, SEEK_END, -1},  {0, 7, -1},
    };
    for (const Case& c : cases) {
        const LONG before = Position();
        EXPECT_EQ(mmioSeek(m_stream, c.offset, c.origin), c.expected) << c.offset << " from " << c.origin;
        if (c.expected == -1) {
            EXPECT_EQ(Position(), before);
        }
    }
    ASSERT_EQ(mmioSeek(m_stream, 44, SEEK_SET), 44);
    // Two bytes remain behind offset 44, so a longer read comes back short and the next one empty.
    EXPECT_EQ(Read(10), "xy");
    EXPECT_EQ(Read(10), "");
}

TEST_P(MmioTest, DirectBufferAccessReadsTheWholeStream) {
    // An odd start shows that the buffer pointers begin at the current position and not at the
    // start of the stream.
    ASSERT_EQ(mmioSeek(m_stream, 1, SEEK_SET), 1);
    MMIOINFO info{};
    ASSERT_EQ(mmioGetInfo(m_stream, &info, 0), 0u);
    std::string seen;
    for (;;) {
        if (info.pchNext == info.pchEndRead) {
            ASSERT_EQ(mmioAdvance(m_stream, &info, MMIO_READ), 0u);
            // Still nothing to read after an advance means the end of the stream. A memory block
            // gets here at its first advance, a file only after many refills of three bytes.
            if (info.pchNext == info.pchEndRead) break;
        }
        seen += *info.pchNext++;
    }
    EXPECT_EQ(seen, kStream.substr(1));
}

TEST_P(MmioTest, HandingBackTheBufferMovesTheStream) {
    MMIOINFO info{};
    ASSERT_EQ(mmioGetInfo(m_stream, &info, 0), 0u);
    // A file's buffer may still be empty at this point, and the test needs bytes to step over.
    if (info.pchNext == info.pchEndRead) {
        ASSERT_EQ(mmioAdvance(m_stream, &info, MMIO_READ), 0u);
    }
    ASSERT_GE(info.pchEndRead - info.pchNext, 2);
    info.pchNext += 2;
    // Moving the pointer in the local copy tells the stream nothing; this call does, and the
    // position becomes 2.
    ASSERT_EQ(mmioSetInfo(m_stream, &info, 0), 0u);
    EXPECT_EQ(Position(), 2);
    EXPECT_EQ(Read(2), kStream.substr(2, 2));
}

TEST_P(MmioTest, RefusesABufferPositionOutsideTheBuffer) {
    MMIOINFO info{};
    ASSERT_EQ(mmioGetInfo(m_stream, &info, 0), 0u);
    MMIOINFO past = info;
    // A pointer equal to the end is allowed and means the buffer is used up; one byte further is
    // refused.
    past.pchNext = info.pchEndRead + 1;
    EXPECT_EQ(mmioSetInfo(m_stream, &past, 0), MMIOERR_INVALIDPARAM);
    EXPECT_EQ(mmioAdvance(m_stream, &past, MMIO_READ), MMIOERR_INVALIDPARAM);
    MMIOINFO before = info;
    before.pchNext = info.pchBuffer - 1;
    EXPECT_EQ(mmioSetInfo(m_stream, &before, 0), MMIOERR_INVALIDPARAM);
    // The refused calls must not have moved the stream, so reading still starts at offset 0.
    EXPECT_EQ(Read(4), "RIFF");
}

INSTANTIATE_TEST_SUITE_P(Sources, MmioTest, ::testing::Values(Source::Memory, Source::File),
                         [](const auto& info) { return std::string(CaseName(info.param)); });

TEST(MmioMemory, IsReadInPlace) {
    std::string bytes = kStream;
    MMIOINFO info{};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = bytes.data();
    info.cchBuffer = static_cast<LONG>(bytes.size());
    HMMIO stream = mmioOpenA(nullptr, &info, kReadFlags);
    ASSERT_NE(stream, nullptr);
    MMIOINFO described{};
    ASSERT_EQ(mmioGetInfo(stream, &described, 0), 0u);
    EXPECT_EQ(described.fccIOProc, FOURCC_MEM);
    // The same addresses as the caller's block, not merely equal bytes: the stream works on the
    // block without a copy, so the block has to outlive it.
    EXPECT_EQ(described.pchBuffer, bytes.data());
    EXPECT_EQ(described.pchEndRead, bytes.data() + bytes.size());
    EXPECT_EQ(mmioClose(stream, 0), 0u);
}

TEST(MmioOpen, FailsCleanly) {
    riff::TempDir dir;
    const std::string file = dir.Write("f", kStream);
    const std::string fifo = (dir.path() / "fifo").string();
    // Nobody opens the writing end, so a blocking open for reading would hang this test instead of
    // failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    MMIOINFO noBlock{};
    noBlock.fccIOProc = FOURCC_MEM;
    MMIOINFO otherProcedure{};
    otherProcedure.fccIOProc = mmioFOURCC('Z', 'I', 'P', ' ');
    // Counted once the fixture files are written, so a descriptor left open by a refused call
    // shows as a difference at the end.
    const std::size_t descriptors = riff::OpenDescriptorCount();
    struct Case {
        const char* what;
        const char* name;
        MMIOINFO* info;
        DWORD flags;
    };
    const Case cases[] = {
        {"missing file", "/nonexistent/velomire.wav", nullptr, kReadFlags},
        {"directory", dir.path().c_str(), nullptr, kReadFlags},
        {"fifo", fifo.c_str(), nullptr, kReadFlags},
        {"no name", nullptr, nullptr, kReadFlags},
        {"writing", file.c_str(), nullptr, kReadFlags | 0x1},
        {"memory without a block", nullptr, &noBlock, kReadFlags},
        {"unknown procedure", file.c_str(), &otherProcedure, kReadFlags},
    };
    for (const Case& c : cases) EXPECT_EQ(mmioOpenA(c.name, c.info, c.flags), nullptr) << c.what;
    EXPECT_EQ(riff::OpenDescriptorCount(), descriptors);
}

TEST(MmioCalls, RefuseANullStream) {
    MMCKINFO ck{};
    MMIOINFO info{};
    EXPECT_EQ(mmioDescend(nullptr, &ck, nullptr, 0), MMIOERR_INVALIDHANDLE);
    EXPECT_EQ(mmioAscend(nullptr, &ck, 0), MMIOERR_INVALIDHANDLE);
    EXPECT_EQ(mmioGetInfo(nullptr, &info, 0), MMIOERR_INVALIDHANDLE);
    EXPECT_EQ(mmioAdvance(nullptr, &info, MMIO_READ), MMIOERR_INVALIDHANDLE);
    EXPECT_EQ(mmioClose(nullptr, 0), MMIOERR_INVALIDHANDLE);
    // Reading and seeking return a count or a position, so they report the null stream as -1 and
    // not as an error code.
    EXPECT_EQ(mmioRead(nullptr, nullptr, 0), -1);
    EXPECT_EQ(mmioSeek(nullptr, 0, SEEK_SET), -1);
}

}  // namespace
