// The WAVE reader: opens RIFF WAVE sound data from a file or a "WAVE" resource,
// reads its format description and copies its data bytes.
//
// Every function that reports returns 0 for success, one of the codes below, or
// the multimedia I/O layer's own error code (platform/mmio.h) unchanged.
#pragma once

#include "platform/mmio.h"
#include "platform/waveformat.h"

constexpr UINT WAVEERR_NOMEMORY = 0xE000;     // the format block cannot be allocated
constexpr UINT WAVEERR_CANNOTOPEN = 0xE100;   // the file or resource cannot be opened
constexpr UINT WAVEERR_NOTWAVE = 0xE101;      // not RIFF WAVE, "fmt " too short, extra format bytes missing
constexpr UINT WAVEERR_SHORTFORMAT = 0xE102;  // the format or its extra count is cut short
constexpr UINT WAVEERR_DATAENDED = 0xE103;    // the stream ends before the bytes wanted

// Opens `source` (a file name, or with fromResource an integer identifier of a
// "WAVE" resource), reads the "fmt " chunk into a new format block and leaves the
// stream behind that chunk. riffChunk receives the RIFF header. On failure
// nothing is left open or allocated: *streamOut and *formatOut are null.
UINT LoadWave(LPCSTR source, HMMIO* streamOut, WAVEFORMATEX** formatOut, MMCKINFO* riffChunk, BOOL fromResource);

// Copies up to `count` bytes of the data chunk, at most dataChunk->cksize, into
// dest and counts them off dataChunk->cksize. *actualOut is the count copied, 0 on
// failure.
UINT ReadWaveData(HMMIO stream, UINT count, BYTE* dest, MMCKINFO* dataChunk, UINT* actualOut);

// Frees the format block and closes the stream, each if there is one, and nulls both.
void CloseWave(WAVEFORMATEX** format, HMMIO* stream);
