// Fuzzes the walk over a picture's own headers, which decides before anything
// is decoded what the decoders are handed, and checks that what it says of a
// file is consistent: with the file's size, and with the same file cut short.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/imaging/picture_outline.h"

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

bool Whole(const PictureOutline& outline) {
    return outline.format != PictureFormat::Unknown && !outline.truncated && !outline.damaged;
}

// The fewest bytes a frame takes: a GIF image is a descriptor, its code size
// and an empty chain; a WebP frame or still picture a chunk header and more.
std::size_t SmallestFrame(PictureFormat format) { return format == PictureFormat::Gif ? 12 : 13; }

void CheckAlone(const PictureOutline& outline, std::size_t size) {
    if (outline.format == PictureFormat::Unknown) {
        Require(!outline.truncated && !outline.damaged && outline.width == 0 && outline.height == 0 &&
                outline.delaysMilliseconds.empty() && !outline.animatedPng);
        return;
    }
    Require(outline.width >= 0 && outline.height >= 0 && outline.width <= 1LL << 34 && outline.height <= 1LL << 34);
    Require(std::all_of(outline.delaysMilliseconds.begin(), outline.delaysMilliseconds.end(),
                        [](int delay) { return delay >= 0; }));
    Require(!outline.animatedPng || outline.format == PictureFormat::Png);
    if (!Whole(outline)) return;
    if (outline.format == PictureFormat::Png) {
        Require(outline.delaysMilliseconds.size() == 1 && outline.width > 0 && outline.height > 0);
    } else {
        Require(outline.delaysMilliseconds.size() * SmallestFrame(outline.format) <= size);
    }
}

// A whole file cut at `cut`: too short to be told, cut inside a block, or (a
// GIF cut between blocks, any file cut after its end) whole with what its
// frames before the cut say.
void CheckCut(const PictureOutline& whole, const PictureOutline& cut, std::size_t at) {
    if (cut.format == PictureFormat::Unknown) {
        Require(at < 12);
        return;
    }
    Require(cut.format == whole.format && !cut.damaged);
    if (cut.truncated) return;
    const auto& frames = cut.delaysMilliseconds;
    Require(frames.size() <= whole.delaysMilliseconds.size() &&
            std::equal(frames.begin(), frames.end(), whole.delaysMilliseconds.begin()));
    Require(cut.width <= whole.width && cut.height <= whole.height);
    if (whole.format != PictureFormat::Gif)
        Require(cut.width == whole.width && cut.height == whole.height &&
                frames.size() == whole.delaysMilliseconds.size() && cut.animatedPng == whole.animatedPng);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const PictureOutline outline = OutlinePicture(bytes);
    CheckAlone(outline, size);
    if (!Whole(outline)) return 0;
    // Cut in the middle, one byte short, and where the bytes themselves say.
    std::size_t mixed = 0;
    for (unsigned char c : bytes) mixed = mixed * 31 + c;
    for (const std::size_t at : {size / 2, size - 1, mixed % size}) {
        const PictureOutline cut = OutlinePicture(bytes.substr(0, at));
        CheckAlone(cut, at);
        CheckCut(outline, cut, at);
    }
    return 0;
}
