// Numbers as the file formats the tests write store them.
#pragma once

#include <cstdint>
#include <string>

namespace test_support {

inline void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline std::string LittleEndian(std::uint32_t value, int bytes) {
    std::string out;
    PutLittleEndian(out, value, bytes);
    return out;
}

}  // namespace test_support
