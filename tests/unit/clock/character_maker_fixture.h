// What the tests of characters made from pictures share: small pictures,
// the strip read back from the made file, and a maker writing into a fresh
// user's characters folder.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "clock/character_maker.h"
#include "platform/user_testing.h"
#include "tests/support/files.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/working_directory.h"

namespace character_maker_test {

using fixtures::GifFrame;
using fixtures::Image;
using fixtures::Rgba;
using test_support::WorkingDirectory;

constexpr Rgba kClear{0, 255, 0, 0};  // transparent, with a colour a careless converter would show
constexpr Rgba kRed{220, 30, 30, 255};

// A made strip read back: 0xRRGGBB, row by row, top-down.
struct Strip {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t key() const { return pixels[0]; }
};

using test_support::readFile;

inline std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

inline Strip readStrip(const std::string& path) {
    const std::string b = readFile(path);
    Strip s;
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(le(b, 28, 2), 24u) << "24 bits a pixel";
    s.width = static_cast<int>(le(b, 18, 4));
    s.height = static_cast<int>(le(b, 22, 4));
    const std::size_t stride = (static_cast<std::size_t>(s.width) * 3 + 3) & ~std::size_t{3};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            s.pixels.push_back(le(b, le(b, 10, 4) + (s.height - 1 - y) * stride + static_cast<std::size_t>(x) * 3, 3));
    return s;
}

inline std::uint32_t rgb(Rgba c) { return static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b; }

// The palette of the GIF fixtures: 0 transparent, then one colour a frame.
inline std::vector<std::array<std::uint8_t, 3>> palette() {
    std::vector<std::array<std::uint8_t, 3>> colours{{0, 255, 0}};
    for (int i = 1; i < 256; ++i)
        colours.push_back(
            {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 7)});
    return colours;
}

// Frame i is a 20 x 20 square of colour i + 1 in the middle of a 40 x 40 canvas.
inline std::string numberedGif(const std::vector<int>& delaysCentiseconds) {
    std::vector<GifFrame> frames;
    for (std::size_t i = 0; i < delaysCentiseconds.size(); ++i) {
        GifFrame frame{std::vector<std::uint8_t>(1600, 0), delaysCentiseconds[i]};
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 30; ++x)
                frame.indices[static_cast<std::size_t>(y) * 40 + x] = static_cast<std::uint8_t>(1 + i % 250);
        frames.push_back(frame);
    }
    return fixtures::Gif(40, 40, palette(), frames);
}

inline std::uint32_t colourOfFrame(int i) {
    const auto c = palette()[static_cast<std::size_t>(1 + i % 250)];
    return static_cast<std::uint32_t>(c[0]) << 16 | c[1] << 8 | c[2];
}

class CharacterMaker : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::testing::StartGuiForTests(); }

    std::string write(const std::string& name, const std::string& bytes) {
        cwd.writeFile(name, bytes);
        return cwd.path(name);
    }
    MadeCharacter make(const std::string& picture, std::optional<std::string> name = std::nullopt, int stripFrames = 0,
                       bool replace = false) {
        return MakeCharacter(
            CharacterOrder{picture, std::move(name), stripFrames, replace, cwd.userFolder(), "Pumpkinette", {}, {}});
    }
    WorkingDirectory cwd;
};

}  // namespace character_maker_test
