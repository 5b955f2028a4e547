/*
 * Reads RIFF data through one movable window over a file or a memory block. mmioOpenA builds the
 * stream; reading, seeking and the chunk calls then share its position, which is the window's
 * offset plus an index into it. Moving only adjusts those numbers, and Refill loads file bytes
 * when a read or mmioAdvance needs them. Chunk walking is built on mmioRead and MoveTo, so it
 * works the same for both kinds of stream.
 */
#include "platform/mmio.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "platform/kernel/outside_file.h"

// A stream is seen through its buffer: bytes [0, valid) of the buffer are the
// stream's bytes from bufferOffset on. A memory stream's buffer is the whole block.
struct HMMIO__ {
    int fd = -1;  // -1 for a memory block
    // Owns a file stream's buffer; it stays empty for a memory block, which belongs to the caller.
    std::unique_ptr<char[]> storage;
    char* buffer = nullptr;
    LONG capacity = 0;
    LONG length = 0;
    LONG bufferOffset = 0;
    LONG valid = 0;
    // Index of the next unread byte, kept between 0 and valid; equal to valid means the buffer is
    // used up.
    LONG next = 0;

    HMMIO__() = default;
    HMMIO__(const HMMIO__&) = delete;
    HMMIO__& operator=(const HMMIO__&) = delete;
    ~HMMIO__() {
        if (fd >= 0) close(fd);
    }

    // For example, a buffer loaded from offset 8192 with next at 100 puts the stream at 8292.
    LONG Position() const { return bufferOffset + next; }
};

namespace {

constexpr DWORD kSupportedOpenFlags = MMIO_READ | MMIO_DENYWRITE | MMIO_ALLOCBUF;

HMMIO OpenMemory(const MMIOINFO& info) {
    if (!info.pchBuffer || info.cchBuffer < 0) return nullptr;
    auto* stream = new (std::nothrow) HMMIO__;
    if (!stream) return nullptr;
    stream->buffer = info.pchBuffer;
    // The whole block counts as loaded from the start, so valid equals length for the life of the
    // stream.
    stream->capacity = stream->length = stream->valid = info.cchBuffer;
    return stream;
}

HMMIO OpenFile(LPCSTR name, LONG bufferSize) {
    // Until release, each early return destroys the stream, and its destructor closes the
    // descriptor if one was opened.
    std::unique_ptr<HMMIO__> stream(new (std::nothrow) HMMIO__);
    if (!stream || !name) return nullptr;
    std::int64_t size = 0;
    stream->fd = platform::OpenRegularFile(name, size);
    // Positions and lengths are held as LONG, so a larger file could not be addressed.
    if (stream->fd < 0 || size > std::numeric_limits<LONG>::max()) return nullptr;
    stream->storage.reset(new (std::nothrow) char[static_cast<std::size_t>(bufferSize)]);
    if (!stream->storage) return nullptr;
    stream->buffer = stream->storage.get();
    stream->capacity = bufferSize;
    stream->length = static_cast<LONG>(size);
    return stream.release();
}

// Moves a file stream's buffer to the current position and fills it; a memory
// stream has nothing more to bring in.
bool Refill(HMMIO__& s) {
    if (s.fd < 0) return true;
    // Must be taken before bufferOffset and next change, since it is computed from them. Clearing
    // valid before reading leaves an empty buffer at the right position if the read fails.
    const LONG position = s.Position();
    s.bufferOffset = position;
    s.next = 0;
    s.valid = 0;
    // Stops at the length seen on opening: for 10000 bytes, position 8192 and capacity 8192, only
    // 1808 are wanted.
    const LONG wanted = std::min(s.capacity, s.length - position);
    LONG filled = 0;
    while (filled < wanted) {
        const ssize_t got = pread(s.fd, s.buffer + filled, static_cast<std::size_t>(wanted - filled), position + filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        // The file has become shorter than it was on opening; what was read is kept, and a later
        // empty refill reads as the end of the stream.
        if (got == 0) break;
        filled += static_cast<LONG>(got);
    }
    s.valid = filled;
    return true;
}

void MoveTo(HMMIO__& s, LONG position) {
    // A target inside the buffer, or right at its end, keeps the loaded bytes. Memory streams must
    // always take this path, because Refill would not restore valid once it was cleared; callers
    // therefore check the target against the length first.
    if (position >= s.bufferOffset && position - s.bufferOffset <= s.valid) {
        s.next = position - s.bufferOffset;
        return;
    }
    s.bufferOffset = position;
    s.valid = 0;
    s.next = 0;
}

DWORD LittleEndian32(const unsigned char* bytes) {
    return static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) | (static_cast<DWORD>(bytes[2]) << 16) |
           (static_cast<DWORD>(bytes[3]) << 24);
}

// Reads `count` little-endian 32-bit words that lie wholly before `end`.
MMRESULT ReadWords(HMMIO__& s, long long end, DWORD* words, int count) {
    // Room for two words, so count must not exceed 2.
    unsigned char bytes[8];
    const LONG size = 4 * count;
    if (end - s.Position() < size) return MMIOERR_CHUNKNOTFOUND;
    const LONG got = mmioRead(&s, reinterpret_cast<HPSTR>(bytes), size);
    if (got < 0) return MMIOERR_CANNOTREAD;
    if (got < size) return MMIOERR_CHUNKNOTFOUND;
    for (int i = 0; i < count; ++i) words[i] = LittleEndian32(bytes + 4 * i);
    return 0;
}

// Reads the chunk header at the current position, and the form type of "RIFF"
// and "LIST" chunks.
MMRESULT ReadHeader(HMMIO__& s, long long end, MMCKINFO& ck) {
    DWORD header[2];
    if (MMRESULT error = ReadWords(s, end, header, 2)) return error;
    // The position is now just past the 8-byte header. For a RIFF chunk at offset 0, dwDataOffset
    // is 8, and reading the form type then leaves the stream at 12.
    ck = MMCKINFO{header[0], header[1], 0, static_cast<DWORD>(s.Position()), 0};
    if (ck.ckid != FOURCC_RIFF && ck.ckid != FOURCC_LIST) return 0;
    return ReadWords(s, end, &ck.fccType, 1);
}

MMRESULT FindChunk(HMMIO__& s, long long end, MMCKINFO& ck) {
    for (;;) {
        // Read into a separate record so that ck keeps the id being looked for until a match is
        // found.
        MMCKINFO found{};
        if (MMRESULT error = ReadHeader(s, end, found)) return error;
        if (found.ckid == ck.ckid) {
            ck = found;
            return 0;
        }
        // A chunk with data at 20 and size 5 is followed by one at 26, counting the pad byte. The
        // sum is 64-bit because cksize comes from the stream and may be close to 4 GiB.
        const long long following = static_cast<long long>(found.dwDataOffset) + found.cksize + (found.cksize & 1);
        if (following > end) return MMIOERR_CHUNKNOTFOUND;
        MoveTo(s, static_cast<LONG>(following));
    }
}

MMRESULT TakeNext(HMMIO__& s, const char* next) {
    // Compared as integers because the caller's pointer may lie outside the buffer. A pointer
    // equal to the end is accepted and means everything was consumed.
    const auto at = reinterpret_cast<std::uintptr_t>(next);
    const auto begin = reinterpret_cast<std::uintptr_t>(s.buffer);
    if (at < begin || at - begin > static_cast<std::uintptr_t>(s.valid)) return MMIOERR_INVALIDPARAM;
    s.next = static_cast<LONG>(at - begin);
    return 0;
}

// On a newly opened file nothing is loaded yet, so pchNext equals pchEndRead until a read or
// mmioAdvance fills the buffer.
void Describe(const HMMIO__& s, MMIOINFO& info) {
    info.fccIOProc = s.fd < 0 ? FOURCC_MEM : 0;
    info.cchBuffer = s.capacity;
    info.pchBuffer = s.buffer;
    info.pchNext = s.buffer + s.next;
    info.pchEndRead = s.buffer + s.valid;
}

}  // namespace

HMMIO mmioOpenA(LPCSTR fileName, MMIOINFO* info, DWORD openFlags) {
    if (openFlags & ~kSupportedOpenFlags) return nullptr;
    if (info && info->fccIOProc == FOURCC_MEM) return OpenMemory(*info);
    if (info && info->fccIOProc != 0) return nullptr;
    return OpenFile(fileName, info && info->cchBuffer > 0 ? info->cchBuffer : MMIO_DEFAULTBUFFER);
}

MMRESULT mmioClose(HMMIO stream, UINT flags) {
    if (!stream) return MMIOERR_INVALIDHANDLE;
    if (flags) return MMIOERR_INVALIDPARAM;
    delete stream;
    return 0;
}

LONG mmioRead(HMMIO stream, HPSTR dest, LONG count) {
    if (!stream || count < 0 || (!dest && count > 0)) return -1;
    LONG done = 0;
    while (done < count) {
        // Refills only once the buffer is used up. If it is still empty after a successful refill,
        // chunk is 0 and the stream has ended; for a memory block Refill changes nothing, which
        // ends the loop the same way.
        if (stream->next == stream->valid && !Refill(*stream)) return -1;
        const LONG chunk = std::min(count - done, stream->valid - stream->next);
        if (chunk == 0) break;
        std::memcpy(dest + done, stream->buffer + stream->next, static_cast<std::size_t>(chunk));
        stream->next += chunk;
        done += chunk;
    }
    return done;
}

LONG mmioSeek(HMMIO stream, LONG offset, int origin) {
    if (!stream) return -1;
    long long base;
    switch (origin) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = stream->Position(); break;
        case SEEK_END: base = stream->length; break;
        default: return -1;
    }
    // Added in 64 bits, so an extreme offset cannot wrap into the valid range. With length 100,
    // SEEK_END and -4 give 96.
    const long long target = base + offset;
    if (target < 0 || target > stream->length) return -1;
    MoveTo(*stream, static_cast<LONG>(target));
    return static_cast<LONG>(target);
}

MMRESULT mmioDescend(HMMIO stream, MMCKINFO* ck, const MMCKINFO* parent, UINT flags) {
    if (!stream) return MMIOERR_INVALIDHANDLE;
    if (!ck || (flags & ~MMIO_FINDCHUNK)) return MMIOERR_INVALIDPARAM;
    // The parent's size counts from dwDataOffset, form type included: 8 plus 36 ends at 44. The
    // stream's length caps it when the parent claims more than is there.
    const long long end =
        parent ? std::min<long long>(stream->length, static_cast<long long>(parent->dwDataOffset) + parent->cksize)
               : stream->length;
    const LONG start = stream->Position();
    const MMRESULT result = (flags & MMIO_FINDCHUNK) ? FindChunk(*stream, end, *ck) : ReadHeader(*stream, end, *ck);
    // A search may have moved past several chunks, so any failure goes back to where it began.
    if (result) MoveTo(*stream, start);
    return result;
}

MMRESULT mmioAscend(HMMIO stream, MMCKINFO* ck, UINT flags) {
    if (!stream) return MMIOERR_INVALIDHANDLE;
    if (!ck || flags) return MMIOERR_INVALIDPARAM;
    // Computed from the record alone, so it does not matter how much of the chunk has been read.
    const long long end = static_cast<long long>(ck->dwDataOffset) + ck->cksize + (ck->cksize & 1);
    if (end > stream->length) return MMIOERR_CANNOTSEEK;
    MoveTo(*stream, static_cast<LONG>(end));
    return 0;
}

MMRESULT mmioGetInfo(HMMIO stream, MMIOINFO* info, UINT flags) {
    if (!stream) return MMIOERR_INVALIDHANDLE;
    if (!info || flags) return MMIOERR_INVALIDPARAM;
    Describe(*stream, *info);
    return 0;
}

MMRESULT mmioSetInfo(HMMIO stream, const MMIOINFO* info, UINT flags) {
    if (!stream) return MMIOERR_INVALIDHANDLE;
    if (!info || flags) return MMIOERR_INVALIDPARAM;
    return TakeNext(*stream, info->pchNext);
}

MMRESULT mmioAdvance(HMMIO stream, MMIOINFO* info, UINT flags) {
    if (!stream) return MMIOERR_INVALIDHANDLE;
    if (!info || flags != MMIO_READ) return MMIOERR_INVALIDPARAM;
    // The caller's progress is taken first because Refill loads from the current position: with
    // pchNext 8000 bytes into an 8192-byte buffer, the last 192 bytes are loaded again at the
    // front of the new one.
    if (MMRESULT error = TakeNext(*stream, info->pchNext)) return error;
    if (!Refill(*stream)) return MMIOERR_CANNOTREAD;
    Describe(*stream, *info);
    return 0;
}
