// Multimedia file I/O: a buffered, read-only reader of RIFF streams held in a
// file or in a memory block.
//
// Contract:
// - mmioOpenA opens a file by name, or, given an MMIOINFO whose fccIOProc is
//   FOURCC_MEM, the memory block at pchBuffer of cchBuffer bytes (the name is then
//   ignored). A memory block is read in place: it is never copied nor written, and
//   must outlive the stream. Streams are read-only: flags may combine MMIO_READ,
//   MMIO_ALLOCBUF and MMIO_DENYWRITE only (writing by others cannot be denied on
//   this system; the flag is accepted and has no effect). A file stream reads
//   through its own buffer of cchBuffer bytes when an MMIOINFO gives a positive
//   size, else MMIO_DEFAULTBUFFER. Only regular files of less than 2 GiB open.
//   A failed open returns null.
// - Positions are byte offsets from the start of the stream, from 0 to its length.
//   mmioSeek outside that range fails with -1 and leaves the position unchanged.
// - mmioDescend reads the chunk header at the current position (for "RIFF" and
//   "LIST" also the form type) and leaves the stream at the chunk's data (behind
//   the form type). dwDataOffset is the offset right behind the 8-byte header.
//   With MMIO_FINDCHUNK it skips chunks until one has the id in ck->ckid; a parent
//   limits the search to the parent's data. When no chunk is found the position is
//   unchanged.
// - mmioAscend moves to the end of the chunk's data and past its pad byte when the
//   size is odd.
// - mmioGetInfo describes the stream's buffer: the bytes from pchNext up to
//   pchEndRead are the stream's next bytes. A caller may read them directly and
//   move pchNext on, then hand the record back with mmioSetInfo. mmioAdvance
//   takes the record's pchNext as the position, refills the buffer from there
//   and describes the refilled buffer in the record; at the end of the stream
//   the buffer stays empty. A memory stream's buffer is the block itself.
// - Functions returning MMRESULT give 0 for success or one of the MMIOERR_ codes
//   below. The flags argument of mmioGetInfo, mmioSetInfo, mmioAscend and
//   mmioClose must be 0.
// - A stream belongs to one thread at a time.
#pragma once

#include <cstdio>

#include "platform/win_types.h"

using FOURCC = DWORD;
using MMRESULT = UINT;
using HPSTR = char*;

struct HMMIO__;
using HMMIO = HMMIO__*;

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
    return static_cast<FOURCC>(static_cast<BYTE>(a)) | (static_cast<FOURCC>(static_cast<BYTE>(b)) << 8) |
           (static_cast<FOURCC>(static_cast<BYTE>(c)) << 16) | (static_cast<FOURCC>(static_cast<BYTE>(d)) << 24);
}
constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');
constexpr FOURCC FOURCC_MEM = mmioFOURCC('M', 'E', 'M', ' ');

struct MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;
    DWORD dwDataOffset;
    DWORD dwFlags;
};

// The fields of the I/O description that this system uses. A record from
// mmioGetInfo or mmioAdvance describes the buffer until the next other call on
// the stream.
struct MMIOINFO {
    FOURCC fccIOProc;  // FOURCC_MEM for a memory block, 0 for a file
    LONG cchBuffer;
    HPSTR pchBuffer;
    HPSTR pchNext;
    HPSTR pchEndRead;
};

constexpr DWORD MMIO_READ = 0x00000000;
constexpr DWORD MMIO_DENYWRITE = 0x00000020;
constexpr DWORD MMIO_ALLOCBUF = 0x00010000;
constexpr UINT MMIO_FINDCHUNK = 0x0010;
constexpr LONG MMIO_DEFAULTBUFFER = 8192;

// Error codes.
constexpr MMRESULT MMIOERR_INVALIDHANDLE = 0x0301;  // null stream
constexpr MMRESULT MMIOERR_INVALIDPARAM = 0x0302;   // null record, unknown flag, pchNext outside the buffer
constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = 0x0303;  // no (whole) chunk header where one was looked for
constexpr MMRESULT MMIOERR_CANNOTREAD = 0x0304;     // the file could not be read
constexpr MMRESULT MMIOERR_CANNOTSEEK = 0x0305;     // the target lies beyond the end of the stream

HMMIO mmioOpenA(LPCSTR fileName, MMIOINFO* info, DWORD openFlags);
MMRESULT mmioClose(HMMIO stream, UINT flags);
// Bytes read (0 at the end of the stream), or -1 when the file cannot be read or
// the count is negative.
LONG mmioRead(HMMIO stream, HPSTR dest, LONG count);
// origin is SEEK_SET, SEEK_CUR or SEEK_END; returns the new position or -1.
LONG mmioSeek(HMMIO stream, LONG offset, int origin);
MMRESULT mmioDescend(HMMIO stream, MMCKINFO* ck, const MMCKINFO* parent, UINT flags);
MMRESULT mmioAscend(HMMIO stream, MMCKINFO* ck, UINT flags);
MMRESULT mmioGetInfo(HMMIO stream, MMIOINFO* info, UINT flags);
MMRESULT mmioSetInfo(HMMIO stream, const MMIOINFO* info, UINT flags);
// flags must be MMIO_READ.
MMRESULT mmioAdvance(HMMIO stream, MMIOINFO* info, UINT flags);
