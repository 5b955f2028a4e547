// Decoding run-length encoded character files: the speed per byte of input, for
// runs that fill their rows and for a hostile file whose runs run past them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/gdi/bitmap_file.h"
#include "tests/support/bmp_file.h"

namespace {

// A 1024 x 1024 RLE picture (compression 1: 8 bits, 2: 4 bits) whose every row
// holds runsPerRow runs of runLength pixels, then an end of line.
std::string RleFile(std::uint32_t compression, int runsPerRow, int runLength) {
    BmpLayout layout;
    layout.width = layout.height = 1024;
    layout.bitsPerPixel = compression == 1 ? 8 : 4;
    layout.compression = compression;
    for (std::uint32_t i = 0; i < (1u << layout.bitsPerPixel); ++i) layout.palette.push_back(i * 0x010101);
    for (int y = 0; y < layout.height; ++y) {
        for (int r = 0; r < runsPerRow; ++r) layout.pixelData += {static_cast<char>(runLength), static_cast<char>(r)};
        layout.pixelData += std::string("\0\0", 2);
    }
    layout.pixelData += std::string("\0\1", 2);
    return MakeBmp(layout);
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
