// The half-hour chime: two struck bells, high then low, synthesised from
// inharmonic partials that die away at their own rates.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "art.h"

namespace art {
namespace {

constexpr std::size_t kSampleCount = 18428;  // the length the clock's buffer expects
constexpr double kPeak = 0.72;               // of full scale: headroom, never a clip
constexpr double kAttack = 0.006;            // seconds; softens the strike's click
constexpr double kFadeOut = 0.25;            // seconds of taper into silence

struct Partial {
    double ratio;  // to the strike's pitch
    double amplitude;
    double decay;  // seconds to fall to 1/e
};

// A bar-like bell: the fundamental, a warm octave, a slightly detuned twin
// for shimmer, and the bar's inharmonic overtones that fade first.
constexpr Partial kPartials[] = {
    {1.0, 1.00, 0.42}, {1.0035, 0.30, 0.42}, {2.0, 0.28, 0.30}, {2.756, 0.20, 0.18}, {5.404, 0.07, 0.09}};

struct Strike {
    double start;  // seconds
    double pitch;  // Hz
    double level;
};

constexpr Strike kStrikes[] = {{0.0, 659.26, 1.0}, {0.42, 523.25, 0.95}};  // E5, then C5

double bell(const Strike& strike, double time) {
    const double t = time - strike.start;
    if (t < 0.0) return 0.0;
    double value = 0.0;
    for (const Partial& partial : kPartials)
        value += partial.amplitude * std::exp(-t / partial.decay) *
                 std::sin(2.0 * std::numbers::pi * strike.pitch * partial.ratio * t);
    const double attack = t < kAttack ? 0.5 - 0.5 * std::cos(std::numbers::pi * t / kAttack) : 1.0;
    return strike.level * attack * value;
}

double taper(double time, double length) {
    const double left = length - time;
    return left >= kFadeOut ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * left / kFadeOut);
}

}  // namespace

std::vector<std::uint8_t> chime() {
    const double length = static_cast<double>(kSampleCount) / kChimeSampleRate;
    std::vector<double> sound(kSampleCount);
    for (std::size_t i = 0; i < kSampleCount; ++i) {
        const double time = static_cast<double>(i) / kChimeSampleRate;
        for (const Strike& strike : kStrikes) sound[i] += bell(strike, time);
        sound[i] *= taper(time, length);
    }
    double loudest = 0.0;
    for (double value : sound) loudest = std::max(loudest, std::abs(value));
    std::vector<std::uint8_t> samples;
    for (double value : sound)
        samples.push_back(static_cast<std::uint8_t>(128 + std::lround(127.0 * kPeak * value / loudest)));
    return samples;
}

}  // namespace art
