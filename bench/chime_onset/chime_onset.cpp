// Listens to a PulseAudio source (the null sink's monitor) in blocks of 10 ms,
// each stamped with the wall clock as it arrives, and prints how long after a
// given moment the first sound began. A block arrives a little after its last
// sample was played, so the figure errs late, never early.
// Usage: chime_onset SOURCE TURN_EPOCH_SECONDS LISTEN_SECONDS
#include <pulse/error.h>
#include <pulse/simple.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = kRate / 100;
// Loud enough to be the chime, well above a silent stream's dither.
constexpr int kThreshold = 1000;

double Now() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: chime_onset SOURCE TURN_EPOCH_SECONDS LISTEN_SECONDS\n", stderr);
        return 2;
    }
    const double turn = std::atof(argv[2]), end = turn + std::atof(argv[3]);
    const pa_sample_spec format{PA_SAMPLE_S16LE, kRate, 1};
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.fragsize = kBlock * sizeof(std::int16_t);
    int error = 0;
    pa_simple* source = pa_simple_new(nullptr, "chime_onset", PA_STREAM_RECORD, argv[1], "onset", &format, nullptr,
                                      &attributes, &error);
    if (source == nullptr) {
        std::fprintf(stderr, "chime_onset: %s\n", pa_strerror(error));
        return 1;
    }
    std::vector<std::int16_t> block(kBlock);
    while (pa_simple_read(source, block.data(), block.size() * sizeof(std::int16_t), &error) == 0) {
        const double arrived = Now();
        if (arrived > end) break;
        if (arrived < turn - 0.5) continue;  // what came before is not the chime
        for (int i = 0; i < kBlock; ++i)
            if (std::abs(block[i]) >= kThreshold) {
                const double onset = arrived - static_cast<double>(kBlock - i) / kRate;
                std::printf("%.0f\n", (onset - turn) * 1000);
                pa_simple_free(source);
                return 0;
            }
    }
    pa_simple_free(source);
    std::puts("none");
    return 0;
}
