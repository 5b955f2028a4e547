// The headers of GIF, PNG and WebP files walked block by block, as their
// formats lay them out; no pixel data is read.
#include "platform/imaging/picture_outline.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

using Bytes = std::string;

// Goes through unsigned char so that bytes from 0x80 up do not turn negative. Neither this nor the
// readers below check bounds; callers do that first.
unsigned At(const Bytes& b, std::size_t i) { return static_cast<unsigned char>(b[i]); }
// Low byte first: 2C 01 reads as 300.
unsigned Le16(const Bytes& b, std::size_t i) { return At(b, i) | At(b, i + 1) << 8; }
unsigned Le24(const Bytes& b, std::size_t i) { return Le16(b, i) | At(b, i + 2) << 16; }
std::uint32_t Le32(const Bytes& b, std::size_t i) { return Le24(b, i) | std::uint32_t{At(b, i + 3)} << 24; }
std::uint32_t Be32(const Bytes& b, std::size_t i) {
    return std::uint32_t{At(b, i)} << 24 | At(b, i + 1) << 16 | At(b, i + 2) << 8 | At(b, i + 3);
}

// The canvas only grows: on one 100 wide, a frame 20 wide at x 90 makes it 110.
void Widen(PictureOutline& outline, long long right, long long bottom) {
    outline.width = std::max(outline.width, right);
    outline.height = std::max(outline.height, bottom);
}

// Marks a copy and hands it back, so a walk can stop in one statement and keep what it has
// gathered so far.
PictureOutline Truncated(PictureOutline outline) {
    outline.truncated = true;
    return outline;
}

PictureOutline Damaged(PictureOutline outline) {
    outline.damaged = true;
    return outline;
}

// ---- GIF: blocks after the screen descriptor, each image's data in sub-blocks.

std::size_t ColourTableBytes(unsigned packed) { return packed & 0x80 ? 3u << ((packed & 7) + 1) : 0; }

// Steps over a chain of sub-blocks; false when the file ends inside it.
bool SkipSubBlocks(const Bytes& b, std::size_t& pos) {
    for (;;) {
        if (pos >= b.size()) return false;
        const std::size_t length = At(b, pos++);
        if (length == 0) return true;
        // This may step past the end of the file; the check at the top of the next pass catches
        // it.
        pos += length;
    }
}

// A delay comes in an extension ahead of its image, so it is held in a local until the next image
// has been walked.
PictureOutline OutlineGif(const Bytes& b) {
    PictureOutline outline;
    outline.format = PictureFormat::Gif;
    if (b.size() < 13) return Truncated(outline);
    Widen(outline, Le16(b, 6), Le16(b, 8));
    // The packed byte tells the table's size: the top bit says there is one, and low bits of 7
    // make it 3 << 8 = 768 bytes.
    std::size_t pos = 13 + ColourTableBytes(At(b, 10));
    if (pos > b.size()) return Truncated(outline);
    int delay = 0;
    // A file that ends between blocks lacks only its trailer: every frame is whole.
    while (pos < b.size()) {
        const unsigned introducer = At(b, pos++);
        if (introducer == 0x3B) break;
        if (introducer == 0x21) {
            if (pos >= b.size()) return Truncated(outline);
            const unsigned label = At(b, pos++);
            // pos stands on the sub-block's length byte, so the delay is two bytes further on, in
            // hundredths of a second: 7 becomes 70 ms. pos itself stays put, because SkipSubBlocks
            // walks this block again.
            if (label == 0xF9 && pos + 4 < b.size() && At(b, pos) >= 4) delay = static_cast<int>(Le16(b, pos + 2)) * 10;
            if (!SkipSubBlocks(b, pos)) return Truncated(outline);
        } else if (introducer == 0x2C) {
            if (pos + 9 > b.size()) return Truncated(outline);
            Widen(outline, Le16(b, pos) + Le16(b, pos + 4), Le16(b, pos + 2) + Le16(b, pos + 6));
            // If this passes the end, SkipSubBlocks reports it.
            pos += 9 + ColourTableBytes(At(b, pos + 8)) + 1;  // and the code size
            if (!SkipSubBlocks(b, pos)) return Truncated(outline);
            // A frame counts once all its data is there. The delay is then cleared, as it belongs
            // to one image.
            outline.delaysMilliseconds.push_back(delay);
            delay = 0;
        } else {
            // An unknown introducer carries no known length, so there is no way to find the next
            // block.
            return Damaged(outline);
        }
    }
    return outline;
}

// ---- PNG: chunks, each with its length and checksum, from IHDR to IEND.

const std::array<std::uint32_t, 256>& CrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> made{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            // The reflected CRC-32 polynomial, applied once for each bit of the index.
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            made[n] = c;
        }
        return made;
    }();
    return table;
}

// The whole range must lie inside the file, which OutlinePng checks before calling.
std::uint32_t Crc(const Bytes& b, std::size_t from, std::size_t length) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < from + length; ++i) c = CrcTable()[(c ^ At(b, i)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The walk succeeds only at IEND: a file that stops after a whole chunk without it is truncated,
// and bytes after it are not looked at.
PictureOutline OutlinePng(const Bytes& b) {
    PictureOutline outline;
    outline.format = PictureFormat::Png;
    for (std::size_t pos = 8;;) {
        if (pos + 8 > b.size()) return Truncated(outline);
        // Held in 64 bits so that the sums below cannot wrap.
        const std::uint64_t length = Be32(b, pos);
        const std::string type = b.substr(pos + 4, 4);
        if (length > 0x7FFFFFFFu) return Damaged(outline);
        // The 12 bytes are the length, type and checksum fields, four each.
        if (pos + 12 + length > b.size()) return Truncated(outline);
        // The checksum covers the type and the data but not the length field.
        if (Crc(b, pos + 4, length + 4) != Be32(b, pos + 8 + length)) return Damaged(outline);
        const bool first = pos == 8;
        // One comparison catches both a file that does not begin with IHDR and a second IHDR later
        // on.
        if (first != (type == "IHDR")) return Damaged(outline);
        if (first) {
            if (length != 13 || Be32(b, pos + 8) == 0 || Be32(b, pos + 12) == 0) return Damaged(outline);
            Widen(outline, Be32(b, pos + 8), Be32(b, pos + 12));
            // One frame without a time, whether or not an acTL chunk follows.
            outline.delaysMilliseconds = {0};
        }
        if (type == "acTL") outline.animatedPng = true;
        if (type == "IEND") return outline;
        pos += 12 + length;
    }
}

// ---- WebP: RIFF chunks; an animation's frames are ANMF chunks on a VP8X canvas.

// A chunk's payload: [from, from + length).
void OutlineWebPChunk(const Bytes& b, const std::string& fourcc, std::size_t from, std::size_t length,
                      PictureOutline& outline, bool& still) {
    // A known chunk that is too short or lacks its signature falls through to the last branch and
    // is damaged; unknown chunks change nothing. Canvas sides are stored less one, so 399 means
    // 400.
    if (fourcc == "VP8X" && length >= 10) {
        Widen(outline, Le24(b, from + 4) + 1LL, Le24(b, from + 7) + 1LL);
    } else if (fourcc == "ANMF" && length >= 16) {
        // Frame offsets are stored halved and sides less one: offset 10 with width 99 reaches to
        // 20 + 99 + 1 = 120.
        Widen(outline, 2LL * Le24(b, from) + Le24(b, from + 6) + 1, 2LL * Le24(b, from + 3) + Le24(b, from + 9) + 1);
        outline.delaysMilliseconds.push_back(static_cast<int>(Le24(b, from + 12)));
    } else if (fourcc == "VP8 " && length >= 10 && At(b, from + 3) == 0x9D && At(b, from + 4) == 0x01 &&
               At(b, from + 5) == 0x2A) {
        // The low 14 bits are the size; the two above them are a scaling hint and are masked off.
        Widen(outline, Le16(b, from + 6) & 0x3FFF, Le16(b, from + 8) & 0x3FFF);
        still = true;
    } else if (fourcc == "VP8L" && length >= 5 && At(b, from) == 0x2F) {
        // Width and height, each less one, are packed into 14 bits apiece, the width lowest.
        const std::uint32_t bits = Le32(b, from + 1);
        Widen(outline, (bits & 0x3FFF) + 1LL, ((bits >> 14) & 0x3FFF) + 1LL);
        still = true;
    } else if (fourcc == "VP8 " || fourcc == "VP8L" || fourcc == "VP8X" || fourcc == "ANMF") {
        outline.damaged = true;
    }
}

PictureOutline OutlineWebP(const Bytes& b) {
    PictureOutline outline;
    outline.format = PictureFormat::WebP;
    // The RIFF length leaves out its own first eight bytes. The sum is made in 64 bits so that it
    // cannot wrap, and bytes beyond end are ignored.
    const std::uint64_t end = Le32(b, 4) + std::uint64_t{8};
    if (end > b.size()) return Truncated(outline);
    bool still = false;
    std::uint64_t pos = 12;
    while (pos + 8 <= end && !outline.damaged) {
        const std::uint64_t length = Le32(b, pos + 4);
        if (pos + 8 + length > end) return Truncated(outline);
        OutlineWebPChunk(b, b.substr(pos, 4), pos + 8, length, outline, still);
        // Chunks are padded to an even length: one with 5 bytes of data takes 8 + 5 + 1 = 14.
        pos += 8 + length + (length & 1);
    }
    // One to seven bytes left over are too few for a chunk header, so the file was cut. A missing
    // last pad byte puts pos past end and is accepted.
    if (outline.damaged || (pos < end && pos + 8 > end)) return outline.damaged ? outline : Truncated(outline);
    // Animation frames take precedence over a still image. With neither, the list stays empty,
    // which PictureFile::Open reports as corrupt.
    if (outline.delaysMilliseconds.empty() && still) outline.delaysMilliseconds = {0};
    return outline;
}

// The size is checked first because compare throws when its start lies past the end.
bool Begins(const Bytes& b, std::size_t at, const char* text, std::size_t length) {
    return b.size() >= at + length && b.compare(at, length, text, length) == 0;
}

}  // namespace

// Picks the walk by signature. The WebP match also ensures the twelve bytes that OutlineWebP
// relies on when it reads the RIFF length unchecked.
PictureOutline OutlinePicture(const std::string& bytes) {
    if (Begins(bytes, 0, "GIF87a", 6) || Begins(bytes, 0, "GIF89a", 6)) return OutlineGif(bytes);
    if (Begins(bytes, 0, "\x89PNG\r\n\x1a\n", 8)) return OutlinePng(bytes);
    if (Begins(bytes, 0, "RIFF", 4) && Begins(bytes, 8, "WEBP", 4)) return OutlineWebP(bytes);
    return PictureOutline{};
}
