// Fuzzes the WAVE reader over a memory stream: the input is the program's
// "WAVE" resource, read in place as the chime is.
#include <cstddef>
#include <cstdint>

#include "platform/resources.h"
#include "sound/wave.h"

namespace {

const std::uint8_t* g_input = nullptr;
std::size_t g_inputSize = 0;
constexpr UINT kResourceId = 142;

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

// Copies the data chunk out in pieces until it is used up or the stream fails.
void ReadData(HMMIO stream, const MMCKINFO& riffChunk) {
    if (mmioSeek(stream, static_cast<LONG>(riffChunk.dwDataOffset + 4), SEEK_SET) == -1) return;
    MMCKINFO data{};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(stream, &data, &riffChunk, MMIO_FINDCHUNK) != 0) return;
    static BYTE dest[1500];
    for (UINT count = 1; data.cksize > 0; count = count * 3 % sizeof(dest) + 1) {
        const DWORD before = data.cksize;
        UINT actual = 0;
        const UINT result = ReadWaveData(stream, count, dest, &data, &actual);
        Require(data.cksize == before - (count < before ? count : before));
        if (result != 0) {
            Require(actual == 0);
            return;
        }
        Require(actual == before - data.cksize);
    }
}

}  // namespace

// The resource services, serving the input as the one "WAVE" resource.
HRSRC FindResourceA(HMODULE, LPCSTR name, LPCSTR) {
    return name == MAKEINTRESOURCE(kResourceId) && g_inputSize > 0 ? reinterpret_cast<HRSRC>(&g_input) : nullptr;
}
DWORD SizeofResource(HMODULE, HRSRC) { return static_cast<DWORD>(g_inputSize); }
HGLOBAL LoadResource(HMODULE, HRSRC) { return const_cast<std::uint8_t*>(g_input); }
LPVOID LockResource(HGLOBAL loaded) { return loaded; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    g_input = data;
    g_inputSize = size;
    HMMIO stream = nullptr;
    WAVEFORMATEX* format = nullptr;
    MMCKINFO riffChunk{};
    if (LoadWave(MAKEINTRESOURCE(kResourceId), &stream, &format, &riffChunk, TRUE) != 0) {
        Require(!stream && !format);
        return 0;
    }
    Require(stream && format);
    ReadData(stream, riffChunk);
    CloseWave(&format, &stream);
    return 0;
}
