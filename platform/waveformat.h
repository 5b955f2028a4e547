// The description of wave sound data shared by the multimedia services.
#pragma once

#include "platform/win_types.h"

constexpr WORD WAVE_FORMAT_PCM = 1;

// Packed as in a RIFF "fmt " chunk: 18 bytes, then cbSize bytes of extra format.
#pragma pack(push, 1)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);
