// The committed pictures and chime, checked against the formats the clock
// relies on. The files are parsed here by hand on purpose, so a fault in
// the program's own readers cannot hide a fault in the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes a path relative to the source directory and turns the characters into unsigned bytes, so
// that values from 0x80 up do not become negative in the arithmetic below.
Bytes readFile(const std::string& relative) {
  const std::string file = test_support::readFile(VELOMIRE_SOURCE_DIR "/" + relative);
  return {file.begin(), file.end()};
}

// These readers do not check the length: the caller makes sure that the bytes are there.
std::uint32_t le16(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t le32(const Bytes& b, std::size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }
// PNG stores its numbers highest byte first. The first byte is widened to unsigned before the
// shift, because one of 0x80 or more would reach the sign bit of an int.
std::uint32_t be32(const Bytes& b, std::size_t at) {
  return std::uint32_t(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

struct Rgb {
  // Signed, so that distance() can subtract channels without wrapping.
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Two colours that a 16-bit 565 display would make the same pixel value:
// such a pixel would vanish with the key on that display.
bool same565(Rgb a, Rgb b) { return a.r >> 3 == b.r >> 3 && a.g >> 2 == b.g >> 2 && a.b >> 3 == b.b >> 3; }

// The sum of the three channel differences, from 0 for equal colours to 765 between black and
// white.
int distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// Pixels are kept row by row without padding. at() does not check its coordinates, and key(), the
// top left pixel, needs a picture that is not empty.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;  // top row first
  Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  Rgb key() const { return at(0, 0); }
};

// An uncompressed, bottom-up, 8-bit palettised bitmap, checked field by field.
std::optional<Bitmap> parseBitmap8(const Bytes& file) {
  // The length is tested first, because the fields read here and below lie within the 54 bytes of
  // the two headers.
  if (file.size() < 54 || file[0] != 'B' || file[1] != 'M' || le32(file, 2) != file.size()) return std::nullopt;
  const std::uint32_t offset = le32(file, 10);
  const auto width = static_cast<std::int32_t>(le32(file, 18)), height = static_cast<std::int32_t>(le32(file, 22));
  // A colour count of 0 stands for the full 256 of an 8-bit bitmap.
  const std::uint32_t colours = le32(file, 46) ? le32(file, 46) : 256;
  // The pixels must follow the palette directly: with 256 colours they start at 54 + 1024 = 1078.
  // A negative height would mean rows stored from the top, which the flip below does not handle,
  // so it is refused.
  if (le32(file, 14) != 40 || width <= 0 || height <= 0 || le16(file, 26) != 1 || le16(file, 28) != 8 ||
      le32(file, 30) != 0 || colours > 256 || offset != 54 + 4 * colours)
    return std::nullopt;
  // Rows are padded to a multiple of four bytes: 150 pixels take 152.
  const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
  if (file.size() != offset + stride * height) return std::nullopt;
  Bitmap bitmap{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The last row stored is the top one, so y = 0 reads row height - 1.
      const std::uint8_t index = file[offset + (height - 1 - y) * stride + x];
      // A palette may have fewer than 256 entries, and an index past its end would read pixel data
      // as a colour.
      if (index >= colours) return std::nullopt;
      const std::size_t entry = 54 + 4 * std::size_t{index};
      // Palette entries hold blue, green, red and an unused byte, hence the reversed order.
      bitmap.pixels.push_back({file[entry + 2], file[entry + 1], file[entry]});
    }
  }
  return bitmap;
}

Bitmap loadBitmap(const std::string& relative) {
  const std::optional<Bitmap> bitmap = parseBitmap8(readFile(relative));
  // An ASSERT would need a void function. A failure is recorded here and an empty bitmap returned,
  // which then stops the tests that assert its size.
  EXPECT_TRUE(bitmap) << relative << " is not an 8-bit BI_RGB bitmap";
  return bitmap.value_or(Bitmap{});
}

// Counts over the full height but just the columns from left to left + width - 1, so that one
// frame of a strip can be examined alone. The columns must lie within the picture.
int countWhere(const Bitmap& bitmap, int left, int width, auto predicate) {
  int count = 0;
  for (int y = 0; y < bitmap.height; ++y)
    for (int x = left; x < left + width; ++x) count += predicate(bitmap.at(x, y));
  return count;
}

// Pixels that are not the key yet would become it at 16 bits: with the key (248, 0, 248), a pixel
// of (255, 0, 255) counts, as 248 >> 3 and 255 >> 3 are both 31.
int keyCollisions(const Bitmap& bitmap) {
  const Rgb key = bitmap.key();
  return countWhere(bitmap, 0, bitmap.width, [key](Rgb c) { return c != key && same565(c, key); });
}

// A character strip: frames of equal width whose corners are all the key,
// each with a figure in it, each different from the next.
void expectCharacterStrip(const Bitmap& strip, int frames) {
  // This has to come before the division. An ASSERT in here ends just this function, and the
  // calling test goes on.
  ASSERT_GT(frames, 0);
  ASSERT_EQ(strip.width % frames, 0);
  const int frameWidth = strip.width / frames;
  EXPECT_LE(frameWidth, 75);
  EXPECT_LE(strip.height, 100);
  const Rgb key = strip.key();
  for (int frame = 0; frame < frames; ++frame) {
    const int left = frame * frameWidth, right = left + frameWidth - 1, bottom = strip.height - 1;
    EXPECT_EQ(strip.at(left, 0), key);
    EXPECT_EQ(strip.at(right, 0), key);
    EXPECT_EQ(strip.at(left, bottom), key);
    EXPECT_EQ(strip.at(right, bottom), key);
    const int figure = countWhere(strip, left, frameWidth, [key](Rgb c) { return c != key; });
    // A frame of 75 x 100 needs more than 1875 pixels that are not the key.
    EXPECT_GT(figure, frameWidth * strip.height / 4) << "frame " << frame;
    int changed = 0;
    // The last frame is compared with the first, as the strip is played in a circle: of two
    // frames, the second gives (1 + 1) % 2 * 75 = 0.
    const int next = (frame + 1) % frames * frameWidth;
    for (int y = 0; y < strip.height; ++y)
      for (int x = 0; x < frameWidth; ++x) changed += strip.at(left + x, y) != strip.at(next + x, y);
    EXPECT_GT(changed, 30) << "frame " << frame << " looks like the next";
  }
  EXPECT_EQ(keyCollisions(strip), 0);
}

// Inside `inner` of the centre no pixel has the colour `outside`; beyond
// `outer` every pixel has it.
void expectRound(const Bitmap& picture, double inner, double outer, Rgb outside) {
  const double cx = picture.width / 2.0, cy = picture.height / 2.0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // Distances run from the centre of the pixel: in a picture 150 wide, columns 74 and 75 lie
      // half a pixel either side of the middle. Squares are compared, which saves the root.
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, r2 = dx * dx + dy * dy;
      // Between the two radii nothing is checked, which leaves the edge of the circle some
      // freedom.
      if (r2 <= inner * inner) {
        EXPECT_NE(picture.at(x, y), outside) << x << "," << y << " inside the circle";
      }
      if (r2 >= outer * outer) {
        EXPECT_EQ(picture.at(x, y), outside) << x << "," << y << " outside the circle";
      }
    }
  }
}

TEST(Art, FaceIsARoundDialOnItsKey) {
  const Bitmap face = loadBitmap("res/bitmap130.bmp");
  ASSERT_EQ(face.width, 150);
  ASSERT_EQ(face.height, 150);
  EXPECT_EQ(face.key(), (Rgb{255, 0, 255}));
  // The window is cut to the circle of radius 75: the dial must fill it.
  expectRound(face, 74.5, 78.0, face.key());
  EXPECT_EQ(keyCollisions(face), 0);
}

TEST(Art, FaceLetsTheHandColoursStandOut) {
  const Bitmap face = loadBitmap("res/bitmap130.bmp");
  // An empty bitmap would pass the counts below, having no pixels to find.
  ASSERT_EQ(face.pixels.size(), 150u * 150u);
  for (const Rgb brush : {Rgb{255, 192, 192}, Rgb{192, 192, 255}, Rgb{192, 255, 192}})
    EXPECT_EQ(countWhere(face, 0, 150, [brush](Rgb c) { return distance(c, brush) < 30; }), 0);
}

TEST(Art, PumpkinetteIsTwoFramesOnHerKey) {
  const Bitmap strip = loadBitmap("res/bitmap129.bmp");
  ASSERT_EQ(strip.width, 150);
  ASSERT_EQ(strip.height, 100);
  // This key differs from the face's (255, 0, 255), but the two are the same value at 565.
  EXPECT_EQ(strip.key(), (Rgb{248, 0, 248}));
  expectCharacterStrip(strip, 2);
}

TEST(Art, CharacterFilesFollowTheNamingRule) {
  // "p", a name, two digits of frame count, ".bmp"; 0 when the name breaks the rule.
  auto frameCount = [](const std::string& name) {
    // In "pCat04.bmp", 10 characters long, the digits start at 4 and give 4 frames. For a name
    // under six characters this wraps round, but the length test comes before the index is used.
    const std::size_t digits = name.size() - 6;
    if (name.size() < 8 || name[0] != 'p' || name.substr(name.size() - 4) != ".bmp" ||
        !std::isdigit(static_cast<unsigned char>(name[digits])) ||
        !std::isdigit(static_cast<unsigned char>(name[digits + 1])))
      return 0;
    return std::stoi(name.substr(digits, 2));
  };
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VELOMIRE_SOURCE_DIR) / "characters")) {
    const std::string name = entry.path().filename().string();
    // Whatever lies in the directory must follow the rule, so a stray file ends the test here.
    ASSERT_GT(frameCount(name), 0) << name;
    SCOPED_TRACE(name);
    expectCharacterStrip(loadBitmap("characters/" + name), frameCount(name));
    names.push_back(name);
  }
  // The directory is listed in no particular order.
  std::sort(names.begin(), names.end());
  // The list is exact: adding or removing a character means changing it here too.
  EXPECT_EQ(names, (std::vector<std::string>{"pCat04.bmp", "pGhost06.bmp"}));
}

TEST(Art, MenuIconsAreSmallPicturesOnTheirKeys) {
  // The key is not the same for all: 142 stands on green and 143 on white.
  const std::pair<int, Rgb> icons[] = {
      {136, {255, 0, 255}}, {137, {255, 0, 255}}, {138, {255, 0, 255}}, {139, {255, 0, 255}},
      {141, {255, 0, 255}}, {142, {0, 255, 0}},   {143, {255, 255, 255}}, {144, {255, 0, 255}}};
  for (const auto& [id, key] : icons) {
    SCOPED_TRACE(id);
    const Bitmap icon = loadBitmap("res/bitmap" + std::to_string(id) + ".bmp");
    ASSERT_EQ(icon.width, 16);
    ASSERT_EQ(icon.height, 16);
    EXPECT_EQ(icon.key(), key);
    // More than 40 of the 256 pixels must belong to the picture, so a blank icon fails.
    EXPECT_GT(countWhere(icon, 0, 16, [key](Rgb c) { return c != key; }), 40);
  }
}

TEST(Art, AboutPictureIsRoundOnBlack) {
  const Bitmap about = loadBitmap("res/bitmap140.bmp");
  ASSERT_EQ(about.width, 150);
  ASSERT_EQ(about.height, 150);
  // The surround is given as black outright instead of being taken from the corner pixel, so a
  // different background fails.
  expectRound(about, 70.0, 76.0, Rgb{0, 0, 0});
}

TEST(Art, ProgramIconsArePngsOfTheirSizes) {
  // The number in icon128.png is not its size, which is 64; in the velomire names it is.
  const std::pair<std::string, std::uint32_t> icons[] = {{"res/icon128.png", 64},
                                                         {"res/icons/velomire-16.png", 16},
                                                         {"res/icons/velomire-32.png", 32},
                                                         {"res/icons/velomire-48.png", 48},
                                                         {"res/icons/velomire-64.png", 64},
                                                         {"res/icons/velomire-128.png", 128},
                                                         {"res/icons/velomire-256.png", 256}};
  const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const auto& [file, size] : icons) {
    SCOPED_TRACE(file);
    const Bytes png = readFile(file);
    // 33 bytes hold the signature and the whole first chunk, so the reads below stay inside the
    // file.
    ASSERT_GE(png.size(), 33u);
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(be32(png, 16), size);
    EXPECT_EQ(be32(png, 20), size);
  }
}

TEST(Art, ChimeIsASoftEightBitMonoBell) {
  const Bytes wave = readFile("res/wave142.wav");
  ASSERT_GE(wave.size(), 12u);
  ASSERT_EQ(std::string(wave.begin(), wave.begin() + 4), "RIFF");
  ASSERT_EQ(std::string(wave.begin() + 8, wave.begin() + 12), "WAVE");
  // The RIFF size leaves out the first 8 bytes, its own field among them.
  EXPECT_EQ(le32(wave, 4) + 8, wave.size());
  // Zero means not found; it cannot be a real position, as the first chunk's contents start at 20.
  std::size_t format = 0, data = 0, dataSize = 0;
  // Goes from chunk to chunk, in whatever order they come. A chunk of odd length has a padding
  // byte after it: one of 5 bytes moves the position on by 8 + 5 + 1 = 14.
  for (std::size_t at = 12; at + 8 <= wave.size(); at += 8 + le32(wave, at + 4) + (le32(wave, at + 4) & 1)) {
    const std::string id(wave.begin() + at, wave.begin() + at + 4);
    if (id == "fmt ") format = at + 8;
    if (id == "data") data = at + 8, dataSize = le32(wave, at + 4);
  }
  ASSERT_NE(format, 0u);
  ASSERT_NE(data, 0u);
  EXPECT_EQ(le16(wave, format), 1u);           // PCM
  EXPECT_EQ(le16(wave, format + 2), 1u);       // mono
  EXPECT_EQ(le32(wave, format + 4), 11025u);   // samples per second
  EXPECT_EQ(le32(wave, format + 8), 11025u);   // bytes per second
  EXPECT_EQ(le16(wave, format + 12), 1u);      // block align
  EXPECT_EQ(le16(wave, format + 14), 8u);      // bits per sample
  // At 11025 samples per second this is about 1.67 seconds.
  ASSERT_EQ(dataSize, 18428u);
  // The stated size must fit in the file before the loop below relies on it.
  ASSERT_LE(data + dataSize, wave.size());

  int peak = 0, tail = 0;
  for (std::size_t i = 0; i < dataSize; ++i) {
    // Samples of 8 bits are unsigned with silence at 128, so the level is the distance from there.
    const int level = std::abs(wave[data + i] - 128);
    peak = std::max(peak, level);
    // The tail is the last 500 samples, about 45 milliseconds. The sum on the left avoids
    // subtracting from an unsigned size.
    if (i + 500 >= dataSize) tail = std::max(tail, level);
  }
  EXPECT_LE(peak, 110) << "too close to full scale";
  EXPECT_GE(peak, 60) << "too quiet to hear";
  EXPECT_LE(tail, 3) << "does not die away";
  EXPECT_LE(std::abs(wave[data] - 128), 2) << "starts with a click";
}

}  // namespace
