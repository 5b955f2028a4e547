// Small picture files written by the tests themselves: GIF animations (each
// pixel an uncompressed LZW code) and PNG pictures (stored, not deflated).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bytes.h"

namespace fixtures {

// 0xAARRGGBB, alpha not premultiplied.
struct Rgba {
    std::uint8_t r, g, b, a;
};

struct Image {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;  // row by row
    Image(int w, int h, Rgba fill) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
    Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    void fill(int x0, int y0, int x1, int y1, Rgba colour) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) at(x, y) = colour;
    }
};

inline void put16(std::string& out, unsigned value) { test_support::PutLittleEndian(out, value, 2); }

inline void put32be(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// A GIF frame: palette indices, shown for delay hundredths of a second.
struct GifFrame {
    std::vector<std::uint8_t> indices;
    int delayCentiseconds;
};

// Frames covering the whole canvas, each drawn over the last; index 0 is transparent.
inline std::string Gif(int width, int height, const std::vector<std::array<std::uint8_t, 3>>& palette,
                       const std::vector<GifFrame>& frames) {
    std::string out = "GIF89a";
    put16(out, static_cast<unsigned>(width));
    put16(out, static_cast<unsigned>(height));
    out += {static_cast<char>(0xF7), 0, 0};  // a global table of 256 colours
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            out.push_back(
                static_cast<char>(i < static_cast<int>(palette.size()) ? palette[static_cast<std::size_t>(i)][c] : 0));
    out += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);  // loop for ever
    for (const GifFrame& frame : frames) {
        out += {'\x21', static_cast<char>(0xF9), 4, 0x05};  // keep the frame, index 0 transparent
        put16(out, static_cast<unsigned>(frame.delayCentiseconds));
        out += {0, 0};
        out.push_back(',');
        put16(out, 0);
        put16(out, 0);
        put16(out, static_cast<unsigned>(width));
        put16(out, static_cast<unsigned>(height));
        out += {0, 8};  // no local table; LZW codes of 9 bits
        // Each index a literal code, a clear code before the table would grow.
        std::string data;
        std::uint32_t bits = 0;
        int count = 0;
        const auto emit = [&](unsigned code) {
            bits |= code << count;
            for (count += 9; count >= 8; count -= 8, bits >>= 8) data.push_back(static_cast<char>(bits & 0xFF));
        };
        for (std::size_t i = 0; i < frame.indices.size(); ++i) {
            if (i % 254 == 0) emit(256);
            emit(frame.indices[i]);
        }
        emit(257);
        if (count > 0) data.push_back(static_cast<char>(bits & 0xFF));
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::string block = data.substr(at, 255);
            out.push_back(static_cast<char>(block.size()));
            out += block;
        }
        out.push_back(0);
    }
    out.push_back(';');
    return out;
}

// A large canvas that costs a few bytes: frames of one pixel each on a
// logical screen of the given size, as a hostile file would give it.
inline std::string GifOfTinyFrames(int screenWidth, int screenHeight, int frames) {
    std::string out = "GIF89a";
    put16(out, static_cast<unsigned>(screenWidth));
    put16(out, static_cast<unsigned>(screenHeight));
    out += {static_cast<char>(0x80), 0, 0, 0, 0, 0, static_cast<char>(0xFF), static_cast<char>(0xFF),
            static_cast<char>(0xFF)};  // two colours
    for (int i = 0; i < frames; ++i) {
        out += std::string("\x21\xF9\x04\x00\x00\x00\x00\x00", 8);
        out += std::string(",\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0", 15);  // clear, 0, end
    }
    out.push_back(';');
    return out;
}

// A GIF whose one frame, as its blocks are laid out, holds in its pixel data
// the given number of further one-pixel frames: behind a graphic control
// extension of no bytes (the format fixes four), Qt's reader takes the next
// four bytes for its body and reads those frames as the picture's own.
inline std::string GifHidingFrames(int screenWidth, int screenHeight, int hidden) {
    const std::string frame("\x21\xF9\x04\0\0\0\0\0,\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0", 23);
    std::string out = "GIF89a";
    put16(out, static_cast<unsigned>(screenWidth));
    put16(out, static_cast<unsigned>(screenHeight));
    out += {static_cast<char>(0x80), 0, 0, 0, 0, 0, static_cast<char>(0xFF), static_cast<char>(0xFF),
            static_cast<char>(0xFF)};  // two colours
    out += std::string("\x21\xF9\0,\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01", 17);
    for (int left = hidden; left > 0; left -= 11) {  // 11 frames to a sub-block of at most 255 bytes
        const int here = left < 11 ? left : 11;
        out.push_back(static_cast<char>(23 * here));
        for (int i = 0; i < here; ++i) out += frame;
    }
    out += {0, ';'};
    return out;
}

inline std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

inline void chunk(std::string& out, const std::string& type, const std::string& data) {
    put32be(out, static_cast<std::uint32_t>(data.size()));
    out += type + data;
    put32be(out, Crc32(type + data));
}

// An RGBA PNG.
inline std::string Png(const Image& image) {
    std::string raw;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < image.width; ++x) {
            const Rgba& p = image.pixels[static_cast<std::size_t>(y) * image.width + x];
            raw += {static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b), static_cast<char>(p.a)};
        }
    }
    std::string zlib = {0x78, 0x01};
    for (std::size_t at = 0; at == 0 || at < raw.size(); at += 65535) {
        const std::string block = raw.substr(at, 65535);
        zlib.push_back(at + 65535 >= raw.size() ? 1 : 0);
        put16(zlib, static_cast<unsigned>(block.size()));
        put16(zlib, static_cast<unsigned>(~block.size() & 0xFFFF));
        zlib += block;
    }
    std::uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32be(zlib, (b << 16) | a);
    std::string header;
    put32be(header, static_cast<std::uint32_t>(image.width));
    put32be(header, static_cast<std::uint32_t>(image.height));
    header += {8, 6, 0, 0, 0};  // 8 bits, RGBA
    std::string out = "\x89PNG\r\n\x1A\n";
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", zlib);
    chunk(out, "IEND", "");
    return out;
}

// A PNG's chunks from its header on, without pixels: a picture as large as
// its header claims.
inline std::string PngClaiming(std::uint32_t width, std::uint32_t height) {
    std::string header;
    put32be(header, width);
    put32be(header, height);
    header += {8, 6, 0, 0, 0};
    std::string out = "\x89PNG\r\n\x1A\n";
    chunk(out, "IHDR", header);
    chunk(out, "IEND", "");
    return out;
}

// The PNG with an animation control chunk after its header, as an APNG has.
inline std::string AnimatedPng(const Image& image) {
    std::string png = Png(image);
    std::string control;
    chunk(control, "acTL", std::string("\0\0\0\x02\0\0\0\0", 8));
    return png.insert(33, control);  // signature and IHDR
}

// An animated WebP whose canvas is as large as it claims, its one frame tiny.
inline std::string WebPClaiming(int width, int height) {
    const auto put24 = [](std::string& out, unsigned value) { test_support::PutLittleEndian(out, value, 3); };
    std::string canvas = {0x02, 0, 0, 0};
    put24(canvas, static_cast<unsigned>(width - 1));
    put24(canvas, static_cast<unsigned>(height - 1));
    std::string frame;
    for (int i = 0; i < 4; ++i) put24(frame, 0);
    put24(frame, 100);
    frame += std::string("\0VP8L\x05\0\0\0\x2F\0\0\0\0\0", 15);
    std::string chunks = "WEBP";
    for (const auto& [name, data] :
         {std::pair<std::string, std::string>{"VP8X", canvas}, {"ANIM", std::string(6, '\0')}, {"ANMF", frame}}) {
        chunks += name;
        const auto length = static_cast<unsigned>(data.size());
        chunks += test_support::LittleEndian(length, 4);
        chunks += data + std::string(length % 2, '\0');
    }
    const auto length = static_cast<unsigned>(chunks.size());
    return "RIFF" + test_support::LittleEndian(length, 4) + chunks;
}

}  // namespace fixtures
