// Decoding run-length encoded character files: the speed per byte of input, for
// runs that fill their rows and for a hostile file whose runs run past them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/gdi/bitmap_file.h"

namespace {

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 1024 x 1024 RLE picture (compression 1: 8 bits, 2: 4 bits) whose every row
// holds runsPerRow runs of runLength pixels, then an end of line.
std::string RleFile(std::uint32_t compression, int runsPerRow, int runLength) {
    constexpr int kSide = 1024;
    std::string pixels;
    for (int y = 0; y < kSide; ++y) {
        for (int r = 0; r < runsPerRow; ++r) pixels += {static_cast<char>(runLength), static_cast<char>(r)};
        pixels += std::string("\0\0", 2);
    }
    pixels += std::string("\0\1", 2);
    const std::uint32_t colours = compression == 1 ? 256 : 16;
    std::string file = "BM";
    PutLittleEndian(file, 14 + 40 + 4 * colours + static_cast<std::uint32_t>(pixels.size()), 4);
    PutLittleEndian(file, 0, 4);
    PutLittleEndian(file, 14 + 40 + 4 * colours, 4);
    PutLittleEndian(file, 40, 4);
    PutLittleEndian(file, kSide, 4);
    PutLittleEndian(file, kSide, 4);
    PutLittleEndian(file, 1, 2);
    PutLittleEndian(file, compression == 1 ? 8 : 4, 2);
    PutLittleEndian(file, compression, 4);
    PutLittleEndian(file, static_cast<std::uint32_t>(pixels.size()), 4);
    for (int field = 0; field < 4; ++field) PutLittleEndian(file, 0, 4);
    for (std::uint32_t i = 0; i < colours; ++i) PutLittleEndian(file, i * 0x010101, 4);
    return file + pixels;
}

void Decode(benchmark::State& state, const std::string& file) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(file.data());
    for (auto _ : state) benchmark::DoNotOptimize(platform::DecodeBitmapFile(data, file.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size()));
}

// Runs of 8 pixels that just fill each row.
void BM_DecodeRle8FillingRows(benchmark::State& state) { Decode(state, RleFile(1, 128, 8)); }
void BM_DecodeRle4FillingRows(benchmark::State& state) { Decode(state, RleFile(2, 128, 8)); }
// 4096 runs of 255 pixels a row: 8 MB of input, nearly all of it past the rows' ends.
void BM_DecodeRle8PastTheRows(benchmark::State& state) { Decode(state, RleFile(1, 4096, 255)); }
void BM_DecodeRle4PastTheRows(benchmark::State& state) { Decode(state, RleFile(2, 4096, 255)); }

BENCHMARK(BM_DecodeRle8FillingRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeRle4FillingRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeRle8PastTheRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeRle4PastTheRows)->Unit(benchmark::kMillisecond);

}  // namespace
