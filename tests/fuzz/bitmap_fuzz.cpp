// Fuzzes the BMP decoder that reads users' character files, and checks that
// what it accepts is consistent.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/bitmap_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto picture = platform::DecodeBitmapFile(data, size);
    if (!picture) return 0;
    const auto& p = *picture;
    bool sound = p.width > 0 && p.height > 0 && p.width <= platform::MaxBitmapSide &&
                 p.height <= platform::MaxBitmapSide &&
                 static_cast<std::size_t>(p.width) * p.height * 4 <= platform::MaxBitmapBytes &&
                 p.stride >= (p.width * p.bitsPerPixel + 7) / 8 &&
                 p.pixels.size() == static_cast<std::size_t>(p.stride) * p.height &&
                 (p.bitsPerPixel > 8 || p.palette.size() == (std::size_t{1} << p.bitsPerPixel));
    if (!sound) __builtin_trap();
    return 0;
}
