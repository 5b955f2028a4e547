// Small RIFF and WAVE byte strings for the sound tests, and places to put them:
// a file or a "WAVE" resource.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/support/bytes.h"

namespace riff {

inline std::string U16(unsigned value) { return test_support::LittleEndian(value, 2); }
inline std::string U32(std::uint32_t value) { return test_support::LittleEndian(value, 4); }

// A chunk whose header gives `declaredSize` whatever data follows; a pad byte
// follows complete odd-sized data.
inline std::string ChunkClaiming(std::string_view id, std::uint32_t declaredSize, std::string_view data) {
    std::string chunk = std::string(id) + U32(declaredSize) + std::string(data);
    if (data.size() == declaredSize && data.size() % 2) chunk += '\0';
    return chunk;
}
inline std::string Chunk(std::string_view id, std::string_view data) {
    return ChunkClaiming(id, static_cast<std::uint32_t>(data.size()), data);
}
// The stream's outermost chunk, so without a pad byte.
inline std::string Riff(std::string_view form, std::string_view body) {
    return "RIFF" + U32(static_cast<std::uint32_t>(form.size() + body.size())) + std::string(form) + std::string(body);
}

// The 16 bytes every "fmt " chunk begins with.
inline std::string FormatHead(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits) {
    const unsigned blockAlign = channels * bits / 8;
    return U16(tag) + U16(channels) + U32(rate) + U32(rate * blockAlign) + U16(blockAlign) + U16(bits);
}
inline std::string PcmFormat(unsigned channels, std::uint32_t rate, unsigned bits) {
    return Chunk("fmt ", FormatHead(1, channels, rate, bits));
}
inline std::string PcmWave(unsigned channels, std::uint32_t rate, unsigned bits, std::string_view samples) {
    return Riff("WAVE", PcmFormat(channels, rate, bits) + Chunk("data", samples));
}

// A directory of its own for one test, removed with it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velomire-sound-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string Write(const std::string& name, std::string_view bytes) const {
        const std::filesystem::path file = m_path / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }

private:
    std::filesystem::path m_path;
};

inline std::size_t OpenDescriptorCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

}  // namespace riff
