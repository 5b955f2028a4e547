/*
 * Reads WAVE data through the multimedia stream functions, from a file or from a resource in
 * memory. LoadWave opens the stream and has ReadFormat check the header and copy the format; the
 * caller must then descend into the data chunk before ReadWaveData copies samples from it.
 * CloseWave frees what LoadWave handed out. The functions that return UINT give 0 for success and
 * an error code otherwise.
 */
#include "sound/wave.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "platform/kernel.h"
#include "platform/resources.h"

// The format block is filled straight from the file's little-endian bytes.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr DWORD kOpenFlags = MMIO_ALLOCBUF | MMIO_DENYWRITE | MMIO_READ;
constexpr LONG kPcmFormatBytes = 16;
constexpr LONG kExtraCountBytes = 2;
// The 16 bytes of the PCM fields plus the 2-byte cbSize. Extra format bytes start at this offset;
// sizeof could be larger through padding.
constexpr std::size_t kFormatBlockBytes = 18;

HMMIO OpenResource(LPCSTR id) {
    HRSRC resource = FindResourceA(nullptr, id, "WAVE");
    if (!resource) return nullptr;
    const DWORD size = SizeofResource(nullptr, resource);
    HGLOBAL loaded = LoadResource(nullptr, resource);
    LPVOID bytes = loaded ? LockResource(loaded) : nullptr;
    // cchBuffer is a signed LONG, so a larger size would turn negative there.
    if (size == 0 || size > static_cast<DWORD>(std::numeric_limits<LONG>::max()) || !bytes) return nullptr;
    MMIOINFO info{};
    info.fccIOProc = FOURCC_MEM;
    info.cchBuffer = static_cast<LONG>(size);
    info.pchBuffer = static_cast<HPSTR>(bytes);
    return mmioOpenA(nullptr, &info, kOpenFlags);
}

// Checks the RIFF WAVE header and reads the "fmt " chunk into a new block.
UINT ReadFormat(HMMIO stream, WAVEFORMATEX** formatOut, MMCKINFO* riffChunk) {
    if (UINT error = mmioDescend(stream, riffChunk, nullptr, 0)) return error;
    if (riffChunk->ckid != FOURCC_RIFF || riffChunk->fccType != mmioFOURCC('W', 'A', 'V', 'E')) return WAVEERR_NOTWAVE;

    MMCKINFO fmtChunk{};
    fmtChunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (UINT error = mmioDescend(stream, &fmtChunk, riffChunk, MMIO_FINDCHUNK)) return error;
    if (fmtChunk.cksize < kPcmFormatBytes) return WAVEERR_NOTWAVE;

    WAVEFORMATEX pcm{};
    if (mmioRead(stream, reinterpret_cast<HPSTR>(&pcm), kPcmFormatBytes) != kPcmFormatBytes) return WAVEERR_SHORTFORMAT;
    WORD extra = 0;
    // A PCM chunk may end after 16 bytes without an extra count, so none is read and extra stays
    // 0.
    if (pcm.wFormatTag != WAVE_FORMAT_PCM &&
        mmioRead(stream, reinterpret_cast<HPSTR>(&extra), kExtraCountBytes) != kExtraCountBytes)
        return WAVEERR_SHORTFORMAT;

    // With 32 extra bytes the block is 18 + 32 = 50 bytes long. The caller gets the pointer before
    // the last read, so LoadWave can free the block if that read fails.
    auto* block = static_cast<WAVEFORMATEX*>(GlobalAlloc(GMEM_FIXED, kFormatBlockBytes + extra));
    if (!block) return WAVEERR_NOMEMORY;
    *formatOut = block;
    std::memcpy(block, &pcm, kPcmFormatBytes);
    block->cbSize = extra;
    if (extra != 0 && mmioRead(stream, reinterpret_cast<HPSTR>(block) + kFormatBlockBytes, extra) != extra)
        return WAVEERR_NOTWAVE;
    // Moves to the end of the chunk even when bytes are left unread, such as the 2-byte count in
    // an 18-byte PCM chunk.
    return mmioAscend(stream, &fmtChunk, 0);
}

}  // namespace

UINT LoadWave(LPCSTR source, HMMIO* streamOut, WAVEFORMATEX** formatOut, MMCKINFO* riffChunk, BOOL fromResource) {
    *formatOut = nullptr;
    HMMIO stream = fromResource ? OpenResource(source) : mmioOpenA(source, nullptr, kOpenFlags);
    const UINT result = stream ? ReadFormat(stream, formatOut, riffChunk) : WAVEERR_CANNOTOPEN;
    // Also nulls both pointers, so after a failure the caller receives no stream and no format.
    if (result != 0) CloseWave(formatOut, &stream);
    *streamOut = stream;
    return result;
}

UINT ReadWaveData(HMMIO stream, UINT count, BYTE* dest, MMCKINFO* dataChunk, UINT* actualOut) {
    *actualOut = 0;
    MMIOINFO info{};
    if (UINT error = mmioGetInfo(stream, &info, 0)) return error;
    // cksize keeps what is left of the chunk between calls: with 1000 bytes and requests of 600,
    // the first call copies 600 and the second 400. It is lowered before the copy, so a failed
    // call uses up its share too.
    count = std::min(count, dataChunk->cksize);
    dataChunk->cksize -= count;
    for (UINT copied = 0; copied < count;) {
        // The samples are copied straight from the stream's own buffer, which is refilled once it
        // is used up. If it is still empty after that, the file ends before the size its chunk
        // declares.
        if (info.pchNext == info.pchEndRead) {
            if (UINT error = mmioAdvance(stream, &info, MMIO_READ)) return error;
            if (info.pchNext == info.pchEndRead) return WAVEERR_DATAENDED;
        }
        const UINT chunk = std::min(count - copied, static_cast<UINT>(info.pchEndRead - info.pchNext));
        std::memcpy(dest + copied, info.pchNext, chunk);
        info.pchNext += chunk;
        copied += chunk;
    }
    // Hands the advanced read position back to the stream; without it the next read would return
    // the same bytes again.
    if (UINT error = mmioSetInfo(stream, &info, 0)) return error;
    *actualOut = count;
    return 0;
}

// Accepts null in either pointer and leaves both null, so it can be called after a partial load or
// twice in a row.
void CloseWave(WAVEFORMATEX** format, HMMIO* stream) {
    if (*format) {
        GlobalFree(*format);
        *format = nullptr;
    }
    if (*stream) {
        mmioClose(*stream, 0);
        *stream = nullptr;
    }
}
