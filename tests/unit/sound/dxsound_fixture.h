// What the sound's tests share: noise that correlates only with itself, its
// PCM encoding, and the captured output read back and compared with it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "sound/dxsound.h"
#include "sound/wave.h"
#include "tests/support/riff_fixture.h"

inline constexpr unsigned kRate = 11025;
inline constexpr std::size_t kFrames = kRate / 4;

using Channel = std::vector<float>;

// Deterministic noise in [-0.5, 0.5]: it correlates only with itself, unshifted.
inline Channel Noise(std::size_t frames, unsigned seed) {
    Channel noise(frames);
    for (float& value : noise) {
        seed = seed * 1664525u + 1013904223u;
        value = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f;
    }
    return noise;
}

// Encodes channels as PCM samples; `decoded` receives what the samples stand for.
inline std::string Encode(const std::vector<Channel>& channels, unsigned bits, std::vector<Channel>& decoded) {
    std::string bytes;
    decoded.assign(channels.size(), Channel{});
    for (std::size_t frame = 0; frame < channels[0].size(); ++frame) {
        for (std::size_t c = 0; c < channels.size(); ++c) {
            if (bits == 8) {
                const int sample = 128 + static_cast<int>(std::lround(channels[c][frame] * 127));
                bytes += static_cast<char>(sample);
                decoded[c].push_back(static_cast<float>(sample - 128) / 128);
            } else {
                const int sample = static_cast<int>(std::lround(channels[c][frame] * 32767));
                bytes += riff::U16(static_cast<unsigned>(sample) & 0xFFFF);
                decoded[c].push_back(static_cast<float>(sample) / 32768);
            }
        }
    }
    return bytes;
}

// Writes a mono wave of noise into `files` and says where; `expected` receives
// what its samples stand for.
inline std::string NoiseWave(riff::TempDir& files, unsigned bits, unsigned seed, std::vector<Channel>& expected) {
    return files.Write("s.wav", riff::PcmWave(1, kRate, bits, Encode({Noise(kFrames, seed)}, bits, expected)));
}

// Reads the captured stereo float output back with the WAVE reader.
inline std::vector<Channel> ReadOutput(const std::string& path) {
    HMMIO stream = nullptr;
    WAVEFORMATEX* format = nullptr;
    MMCKINFO riffChunk{};
    MMCKINFO data{};
    std::vector<Channel> channels(2);
    EXPECT_EQ(LoadWave(path.c_str(), &stream, &format, &riffChunk, FALSE), 0u);
    if (!stream) return channels;
    EXPECT_EQ(format->nChannels, 2);
    EXPECT_EQ(format->wBitsPerSample, 32);
    EXPECT_EQ(format->nSamplesPerSec, kRate);
    mmioSeek(stream, static_cast<LONG>(riffChunk.dwDataOffset + 4), SEEK_SET);
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    EXPECT_EQ(mmioDescend(stream, &data, &riffChunk, MMIO_FINDCHUNK), 0u);
    std::vector<float> samples(data.cksize / sizeof(float));
    UINT actual = 0;
    EXPECT_EQ(ReadWaveData(stream, data.cksize, reinterpret_cast<BYTE*>(samples.data()), &data, &actual), 0u);
    CloseWave(&format, &stream);
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        channels[0].push_back(samples[i]);
        channels[1].push_back(samples[i + 1]);
    }
    return channels;
}

inline double Energy(const Channel& signal, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to && i < signal.size(); ++i) sum += double(signal[i]) * signal[i];
    return sum;
}

// Offsets at which `signal` holds `reference` (normalised correlation above 0.99).
inline std::vector<std::size_t> Occurrences(const Channel& signal, const Channel& reference) {
    std::vector<std::size_t> found;
    const std::size_t length = reference.size();
    const double referenceEnergy = Energy(reference, 0, length);
    for (std::size_t offset = 0; offset + length <= signal.size(); ++offset) {
        const double windowEnergy = Energy(signal, offset, offset + length);
        if (windowEnergy < 1e-3 * referenceEnergy) continue;
        double dot = 0;
        for (std::size_t i = 0; i < length; ++i) dot += double(signal[offset + i]) * reference[i];
        if (dot / std::sqrt(windowEnergy * referenceEnergy) > 0.99) found.push_back(offset);
    }
    return found;
}

// The sound once and nothing else: one occurrence, a scaled copy of the
// reference with nothing mixed in, and silence around it.
inline void ExpectOnce(const Channel& signal, const Channel& reference) {
    const std::vector<std::size_t> found = Occurrences(signal, reference);
    ASSERT_EQ(found.size(), 1u);
    const std::size_t start = found[0];
    const std::size_t end = start + reference.size();
    double dot = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) dot += double(signal[start + i]) * reference[i];
    const double gain = dot / Energy(reference, 0, reference.size());
    double residual = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) residual += std::pow(signal[start + i] - gain * reference[i], 2);
    const double sound = Energy(signal, start, end);
    EXPECT_LT(residual, 1e-4 * sound);
    EXPECT_LT(Energy(signal, 0, start) + Energy(signal, end, signal.size()), 1e-4 * sound);
}

inline void WaitUntilSilent(CDXSound& sound) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sound.IsPlaying() && std::chrono::steady_clock::now() < deadline) Sleep(5);
    EXPECT_FALSE(sound.IsPlaying());
}
