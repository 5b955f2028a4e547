// Characters made from pictures: frames resampled onto the clock's ticks,
// cropped, fitted, keyed; names, replacement and every refusal; and the made
// file loaded by the clock's own catalogue and loader.
#include "clock/character_maker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "clock/clock_dialog.h"
#include "platform/gdi.h"
#include "platform/testing.h"
#include "tests/support/files.h"
#include "tests/support/picture_fixtures.h"
#include "working_directory.h"

namespace {

using fixtures::GifFrame;
using fixtures::Image;
using fixtures::Rgba;
using test_support::WorkingDirectory;

// Makes pictures in memory, lets MakeCharacter turn them into strip bitmaps and reads those back
// to compare sizes, colours and file names. In most tests a picture goes through write, which puts
// it in the test's directory, then make, which orders the character into the user's folder, then
// readStrip, which parses the bitmap. Each test has a fresh WorkingDirectory, so names taken in
// one do not clash in another. Refusals are compared by their reason, often along with a check
// that the user's folder gained nothing. The last test loads a made file through ClockDialog
// instead of readStrip.
constexpr Rgba kClear{0, 255, 0, 0};  // transparent, with a colour a careless converter would show
constexpr Rgba kRed{220, 30, 30, 255};

// A made strip read back: 0xRRGGBB, row by row, top-down.
struct Strip {
    // The top-left pixel doubles as the transparent colour, so key() needs a strip with at least
    // one pixel.
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t key() const { return pixels[0]; }
};

using test_support::readFile;

// Goes from the last byte to the first, so the bytes 18 00 (hexadecimal) give 24. The cast to
// unsigned char keeps bytes above 7F from spreading their sign over the higher bits.
std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// Reads fixed places of the BMP header: the offset of the pixels at 10, width at 18, height at 22,
// bits a pixel at 28. A failed check here is recorded but does not stop the reading, because
// GoogleTest's ASSERT macros cannot be used in a function that returns a value; the file must
// therefore be long enough for these reads.
Strip readStrip(const std::string& path) {
    const std::string b = readFile(path);
    Strip s;
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(le(b, 28, 2), 24u) << "24 bits a pixel";
    s.width = static_cast<int>(le(b, 18, 4));
    s.height = static_cast<int>(le(b, 22, 4));
    // BMP rows are padded to a multiple of four bytes: a row of 75 pixels has 225 bytes and takes
    // 228.
    const std::size_t stride = (static_cast<std::size_t>(s.width) * 3 + 3) & ~std::size_t{3};
    // The file holds the bottom row first, so with a height of 21 the top row, y = 0, is read from
    // stored row 20. A pixel's bytes lie as blue, green, red, which le turns into 0xRRGGBB.
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            s.pixels.push_back(le(b, le(b, 10, 4) + (s.height - 1 - y) * stride + static_cast<std::size_t>(x) * 3, 3));
    return s;
}

std::uint32_t rgb(Rgba c) { return static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b; }

// The palette of the GIF fixtures: 0 transparent, then one colour a frame.
std::vector<std::array<std::uint8_t, 3>> palette() {
    // Entry 0 is the transparent one. In the others red equals the index, so no two are alike even
    // though the blue wraps around: entry 40 is (40, 215, 24), as 280 becomes 24.
    std::vector<std::array<std::uint8_t, 3>> colours{{0, 255, 0}};
    for (int i = 1; i < 256; ++i)
        colours.push_back(
            {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 7)});
    return colours;
}

// Frame i is a 20 x 20 square of colour i + 1 in the middle of a 40 x 40 canvas.
std::string numberedGif(const std::vector<int>& delaysCentiseconds) {
    std::vector<GifFrame> frames;
    for (std::size_t i = 0; i < delaysCentiseconds.size(); ++i) {
        // 1600 is 40 x 40 pixels, all transparent until the square is filled in.
        GifFrame frame{std::vector<std::uint8_t>(1600, 0), delaysCentiseconds[i]};
        // The remainder keeps the index between 1 and 250, so a square never gets the transparent
        // index 0; frame 250 has the colour of frame 0 again.
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 30; ++x)
                frame.indices[static_cast<std::size_t>(y) * 40 + x] = static_cast<std::uint8_t>(1 + i % 250);
        frames.push_back(frame);
    }
    return fixtures::Gif(40, 40, palette(), frames);
}

// Must follow the same index rule as numberedGif. Frame 1 uses entry 2, (2, 253, 14), so the
// result is 0x02FD0E.
std::uint32_t colourOfFrame(int i) {
    const auto c = palette()[static_cast<std::size_t>(1 + i % 250)];
    return static_cast<std::uint32_t>(c[0]) << 16 | c[1] << 8 | c[2];
}

class CharacterMaker : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::testing::StartGuiForTests(); }

    // Returns the full path so that the call can stand as make's argument. A second write under
    // the same name replaces the picture.
    std::string write(const std::string& name, const std::string& bytes) {
        cwd.writeFile(name, bytes);
        return cwd.path(name);
    }
    // Without a name the character is called after the picture's file. A stripFrames of 0 means
    // the picture is not a strip, and the two empty values at the end leave out the stop token and
    // the order's last field.
    MadeCharacter make(const std::string& picture, std::optional<std::string> name = std::nullopt, int stripFrames = 0,
                       bool replace = false) {
        return MakeCharacter(
            CharacterOrder{picture, std::move(name), stripFrames, replace, cwd.userFolder(), "Pumpkinette", {}, {}});
    }
    // The folder may not exist before the first character is written, and a directory_iterator
    // would throw on it; a missing folder therefore counts as empty.
    std::set<std::string> userFiles() const {
        std::set<std::string> names;
        if (std::filesystem::exists(cwd.userFolder()))
            for (const auto& entry : std::filesystem::directory_iterator(cwd.userFolder()))
                names.insert(entry.path().filename().string());
        return names;
    }

    WorkingDirectory cwd;
};

// The length of frameOfTick is also the number of frames the made character must have.
struct Timing {
    const char* name;
    std::vector<int> delays;       // hundredths of a second
    std::vector<int> frameOfTick;  // what each tick shows
    bool cut;
};

// GoogleTest finds this by its name and parameter and uses it to show a failing case by name
// instead of by its raw bytes.
void PrintTo(const Timing& t, std::ostream* out) { *out << t.name; }

// Joins make and write from the fixture with GoogleTest's parameter, so each case runs in a
// directory of its own.
class CharacterTiming : public CharacterMaker, public ::testing::WithParamInterface<Timing> {};

std::vector<int> upTo(int count) {
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i) numbers.push_back(i);
    return numbers;
}

// A tick is 100 ms, and the expected frames are those on show at the middle of each tick. Five
// frames of 40 ms last 200 ms, or two ticks: at 50 ms frame 1 is showing (40 to 80) and at 150 ms
// frame 3 (120 to 160). With 40, 100 and 250 ms the 390 ms round to four ticks, whose middles fall
// in frames 1, 2, 2 and 2.
TEST_P(CharacterTiming, GivesOneFrameATickAtTheAnimationsOwnSpeed) {
    const Timing& t = GetParam();
    const MadeCharacter made = make(write("anim.gif", numberedGif(t.delays)));
    ASSERT_TRUE(made) << static_cast<int>(made.refusal);
    const int ticks = static_cast<int>(t.frameOfTick.size());
    EXPECT_EQ(made.frames, ticks);
    EXPECT_EQ(made.loopCut, t.cut);
    // The file name is p, the character's name and the frame count in two digits: two ticks give
    // panim02.bmp.
    EXPECT_EQ(made.path, cwd.userFolder() + "/panim" + (ticks < 10 ? "0" : "") + std::to_string(ticks) + ".bmp");
    const Strip strip = readStrip(made.path);
    ASSERT_EQ(strip.width, 20 * ticks) << "cropped to the square";
    ASSERT_EQ(strip.height, 21) << "a transparent row above the opaque corner";
    // Samples near the middle of each frame, away from its borders and from the added top row.
    // Tick 1 is read at column 30, in the second block of 20 columns.
    for (int k = 0; k < ticks; ++k)
        EXPECT_EQ(strip.at(20 * k + 10, 10), colourOfFrame(t.frameOfTick[static_cast<std::size_t>(k)])) << "tick " << k;
}

// Delays of 0 and 1 hundredths are expected to count as a full tick each, so {0, 1, 0} gives
// three. The function at the end makes the test names from the cases' own; GoogleTest needs those
// to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Gif, CharacterTiming,
    ::testing::Values(
        Timing{"FiveFramesOf40MillisecondsMakeTwoTicks", {4, 4, 4, 4, 4}, {1, 3}, false},
        Timing{"FiveFramesOf100MillisecondsMakeFive", {10, 10, 10, 10, 10}, {0, 1, 2, 3, 4}, false},
        Timing{"FourFramesOf250MillisecondsMakeTen", {25, 25, 25, 25}, {0, 0, 1, 1, 1, 2, 2, 3, 3, 3}, false},
        Timing{"FramesOf40And100And250MillisecondsMakeFour", {4, 10, 25}, {1, 2, 2, 2}, false},
        Timing{"FramesWithoutATimeShowATickEach", {0, 1, 0}, {0, 1, 2}, false},
        Timing{"AHundredAndTwentyFramesAtTenASecondAreCutAt99", std::vector<int>(120, 10), upTo(99), true}),
    [](const auto& info) { return std::string(info.param.name); });

// A red disc whose edge fades out over a few pixels; the transparent pixels
// are green underneath, as editors leave them.
Image softDisc(int side) {
    Image image(side, side, kClear);
    // For a side of 100 the centre is 50, the radius 40 and the fade 4: the disc is opaque up to
    // 36 pixels from the centre and gone at 40.
    const double centre = side / 2.0, radius = side * 0.4, fade = side / 25.0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Half a pixel is added to measure from the pixel's middle, which keeps the disc
            // symmetrical.
            const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            const double alpha = std::clamp((radius - d) / fade, 0.0, 1.0);
            // Pixels at zero alpha keep the green of kClear, and the faded ones have the full red
            // with a lower alpha. Green in the result can thus come just from mixing in invisible
            // pixels.
            if (alpha > 0) image.at(x, y) = Rgba{kRed.r, kRed.g, kRed.b, static_cast<std::uint8_t>(alpha * 255)};
        }
    return image;
}

TEST_F(CharacterMaker, ASoftEdgeKeepsNeitherTheColourUnderneathNorADarkFringe) {
    // The discs are 80 and 320 pixels across, so both have to shrink to fit 75, one slightly and
    // one by more than four times.
    for (int side : {100, 400}) {
        const MadeCharacter made =
            make(write("disc.png", fixtures::Png(softDisc(side))), "Disc" + std::to_string(side));
        ASSERT_TRUE(made) << side;
        const Strip strip = readStrip(made.path);
        EXPECT_LE(strip.width, 75);
        int kept = 0;
        for (std::uint32_t pixel : strip.pixels) {
            if (pixel == strip.key()) continue;
            ++kept;
            const int r = pixel >> 16, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            // The disc is (220, 30, 30). Mixing with black would pull red below 200, and mixing
            // with the hidden green would lift green above 45.
            EXPECT_TRUE(r >= 200 && g <= 45 && b <= 45) << side << ": a fringe pixel " << std::hex << pixel;
        }
        // A disc 75 pixels across covers about 4,418 pixels, which leaves some 400 for edge pixels
        // that turn into the key. Without this check a strip of nothing but key would pass.
        EXPECT_GT(kept, 4000) << side << ": a disc 75 pixels across";
    }
}

TEST_F(CharacterMaker, AnOpaqueTopLeftPixelGetsATransparentRowAbove) {
    // The added row comes on top of the size limit: 75 x 100 fits as it is and becomes 101 high,
    // while 600 x 600 shrinks to 75 x 75 and becomes 76 high.
    struct Case {
        int width, height;
        int frameWidth, frameHeight;
    } cases[] = {{20, 10, 20, 11}, {30, 100, 30, 101}, {75, 100, 75, 101}, {600, 600, 75, 76}};
    for (const Case& c : cases) {
        const MadeCharacter made = make(write("block.png", fixtures::Png(Image(c.width, c.height, kRed))),
                                        "Block" + std::to_string(c.width), 0, true);
        ASSERT_TRUE(made) << c.width;
        const Strip strip = readStrip(made.path);
        EXPECT_EQ(strip.width, c.frameWidth) << c.width;
        EXPECT_EQ(strip.height, c.frameHeight) << c.width;
        EXPECT_NE(strip.key(), rgb(kRed)) << c.width;
        // The bottom-right pixel is still the picture's, so the extra row did not push the last
        // one out.
        EXPECT_EQ(strip.at(strip.width - 1, strip.height - 1), rgb(kRed)) << c.width;
        int keyed = 0;
        for (std::uint32_t pixel : strip.pixels) keyed += pixel == strip.key();
        EXPECT_EQ(keyed, strip.width) << c.width << ": the row above alone";
    }
}

// The 16-bit screen colour of 0xRRGGBB.
std::uint32_t screen565(std::uint32_t c) { return (c >> 8 & 0xF800) | (c >> 5 & 0x07E0) | (c >> 3 & 0x1F); }

// The strip marks transparency by one colour, so that colour must not occur in the picture. The
// first picture has no colour like magenta and gets it as its key; the second is full of it and
// must get another.
TEST_F(CharacterMaker, TheKeyIsMagentaUnlessAPixelComesNearIt) {
    Image plain(10, 10, kClear);
    plain.fill(2, 2, 8, 8, kRed);
    const Strip red = readStrip(make(write("plain.png", fixtures::Png(plain))).path);
    EXPECT_EQ(red.key(), 0xF800F8u);

    Image magenta(10, 10, kClear);
    magenta.fill(2, 2, 8, 5, Rgba{248, 0, 248, 255});
    // A 16-bit screen keeps five bits of red and blue and six of green, so (250, 3, 251) and (248,
    // 0, 248) both become 0xF81F there.
    magenta.fill(2, 5, 8, 8, Rgba{250, 3, 251, 255});  // the same colour on a 16-bit screen
    const MadeCharacter made = make(write("magenta.png", fixtures::Png(magenta)));
    ASSERT_TRUE(made);
    const Strip strip = readStrip(made.path);
    // Compared as 16-bit colours because a key that differs in the lowest bits alone would make
    // picture pixels transparent on such a screen.
    EXPECT_NE(screen565(strip.key()), screen565(0xF800F8));
    for (std::uint32_t pixel : strip.pixels) {
        if (pixel == strip.key()) continue;
        EXPECT_NE(screen565(pixel), screen565(strip.key())) << std::hex << pixel;
    }
    // The border is cropped and a key row added, so picture rows 2 to 4 are now rows 1 to 3 and
    // rows 5 to 7 are rows 4 to 6. One pixel is read from each band.
    EXPECT_EQ(strip.at(3, 1), 0xF800F8u) << "magenta is kept as it is";
    EXPECT_EQ(strip.at(3, 4), 0xFA03FBu);
}

// The built-in character's 75 x 100 leaves the dial's numerals readable.
TEST_F(CharacterMaker, APictureLargerThanTheCharacterBoxIsScaledDownKeepingItsProportions) {
    // The box is 75 x 100 and the tighter side sets the scale. 400 x 300 shrinks by 75/400 to 75 x
    // 56, 100 x 400 by 100/400 to 25 x 100, and 75 x 101 by 100/101 to 74 x 100; the added row
    // then makes 57, 101 and 101.
    struct Case {
        int width, height;
        int frameWidth, frameHeight;  // a transparent row above the opaque corner
    } cases[] = {{400, 300, 75, 57}, {150, 150, 75, 76}, {100, 400, 25, 101}, {75, 101, 74, 101}};
    for (const Case& c : cases) {
        const MadeCharacter made =
            make(write("large.png", fixtures::Png(Image(c.width, c.height, kRed))), "Large", 0, true);
        ASSERT_TRUE(made) << c.width << " x " << c.height;
        EXPECT_EQ(made.frameWidth, c.frameWidth) << c.width << " x " << c.height;
        EXPECT_EQ(made.frameHeight, c.frameHeight) << c.width << " x " << c.height;
    }
    // Left half blue, right half red. After scaling the border lies near column 37, so columns 20
    // and 55 are well inside their halves, and (74, 56) is the last pixel of a 75 x 57 frame.
    Image halves(400, 300, kRed);
    halves.fill(0, 0, 200, 300, Rgba{30, 30, 220, 255});
    const Strip strip = readStrip(make(write("halves.png", fixtures::Png(halves))).path);
    EXPECT_EQ(strip.at(20, 30), 0x1E1EDCu);
    EXPECT_EQ(strip.at(55, 30), 0xDC1E1Eu);
    EXPECT_EQ(strip.at(74, 56), 0xDC1E1Eu);

    // Smoothly: a checkerboard of single pixels quartered becomes grey, not black or white.
    Image board(300, 300, Rgba{0, 0, 0, 255});
    // Starts one pixel later on even rows, so white lies where x + y is odd and no two neighbours
    // in a row or column are alike.
    for (int y = 0; y < 300; ++y)
        for (int x = (y + 1) % 2; x < 300; x += 2) board.at(x, y) = Rgba{255, 255, 255, 255};
    const Strip grey = readStrip(make(write("board.png", fixtures::Png(board))).path);
    EXPECT_EQ(grey.width, 75);
    // Takes five columns, 1, 18, 35, 52 and 69, in a row halfway down.
    for (int x = 1; x < 75; x += 17) {
        const std::uint32_t pixel = grey.at(x, 37);
        // Each result pixel stands for a block of 4 x 4, eight black and eight white, whose mean
        // is 127.5. Picking single pixels instead would give 0 or 255.
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 128, 1) << x;
        // Multiplying by 0x010101 repeats the lowest byte in all three channels, so 0x80 becomes
        // 0x808080: the pixel must be a pure grey.
        EXPECT_EQ(pixel, (pixel & 0xFF) * 0x010101u) << x;
    }
}

TEST_F(CharacterMaker, AStripOfAPngIsCutIntoItsFramesAndCroppedTogether) {
    Image strip(120, 40, kClear);
    // Each frame is 30 columns wide and its figure, 10 columns wide, stands one column further
    // right than in the frame before. The red of 60 times f tells the frames apart.
    for (int f = 0; f < 4; ++f)
        strip.fill(30 * f + 5 + f, 10, 30 * f + 15 + f, 30, Rgba{static_cast<std::uint8_t>(60 * f), 100, 200, 255});
    const MadeCharacter made = make(write("walk.png", fixtures::Png(strip)), "Walker", 4);
    ASSERT_TRUE(made);
    EXPECT_EQ(made.path, cwd.userFolder() + "/pWalker04.bmp");
    EXPECT_EQ(made.frames, 4);
    // Cropping each frame by itself would give a width of 10 and lose the figure's movement.
    EXPECT_EQ(made.frameWidth, 13) << "the union of columns 5..15 and 8..18";
    EXPECT_EQ(made.frameHeight, 21);
    const Strip read = readStrip(made.path);
    // Within frame f the figure begins at column f of the 13, so f + 1 is inside it. 0x64C8 is the
    // green of 100 and the blue of 200.
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(read.at(13 * f + f + 1, 5), static_cast<std::uint32_t>(60 * f) << 16 | 0x64C8) << f;

    // 121 columns cannot be divided into four equal frames.
    EXPECT_EQ(make(write("odd.png", fixtures::Png(Image(121, 40, kRed))), std::nullopt, 4).refusal,
              CharacterRefusal::StripUneven);
    // An animation brings its own frames, so asking to cut it as a strip is refused even though 40
    // columns would divide by two.
    EXPECT_EQ(make(write("anim.gif", numberedGif({10, 10})), std::nullopt, 2).refusal,
              CharacterRefusal::StripOfAnimation);
}

TEST_F(CharacterMaker, TheNameComesFromTheFileUnlessGivenAndMustComeBackFromTheFileName) {
    const std::string png = fixtures::Png(Image(8, 8, kRed));
    // Just the last extension is dropped. The file becomes pCheshire Cat.v201.bmp, where the final
    // two digits are the frame count and the 2 before them belongs to the name.
    EXPECT_EQ(make(write("Cheshire Cat.v2.png", png)).name, "Cheshire Cat.v2");
    EXPECT_EQ(make(write("noext", png)).name, "noext");
    EXPECT_EQ(make(write("x.png", png), "Кот").path, cwd.userFolder() + "/pКот01.bmp");
    // Nothing is left of this file name once the extension is gone, so there is no name to use.
    EXPECT_EQ(make(write(".png", png)).refusal, CharacterRefusal::EmptyName);
    // A slash would make part of the name a folder.
    EXPECT_EQ(make(write("y.png", png), "a/b").refusal, CharacterRefusal::UnusableName);
    // 300 letters are more than the 255 bytes that Linux file systems commonly allow for a file
    // name.
    EXPECT_EQ(make(write("z.png", png), std::string(300, 'n')).refusal, CharacterRefusal::UnusableName);
    // The three accepted names have left one file each and the refused ones none.
    EXPECT_EQ(userFiles(), (std::set<std::string>{"pCheshire Cat.v201.bmp", "pnoext01.bmp", "pКот01.bmp"}));
}

TEST_F(CharacterMaker, AnExistingNameIsReplacedOnlyWhenAskedAndThenItsOtherFilesGo) {
    const std::string two = write("two.gif", numberedGif({10, 10}));
    ASSERT_TRUE(make(two, "Owl"));
    const std::string first = readFile(cwd.userFolder() + "/pOwl02.bmp");
    const MadeCharacter again = make(two, "Owl");
    EXPECT_TRUE(again) << "the same picture again changes nothing";
    EXPECT_TRUE(again.unchanged);

    const std::string three = write("three.gif", numberedGif({10, 10, 10}));
    // Three frames under a name in other letters would go to another file, so nothing would be
    // overwritten; it is the name, compared without regard to case, that is taken.
    const MadeCharacter refused = make(three, "OWL");
    EXPECT_EQ(refused.refusal, CharacterRefusal::NameTaken);
    EXPECT_EQ(refused.path, cwd.userFolder() + "/pOwl02.bmp");
    EXPECT_EQ(userFiles(), (std::set<std::string>{"pOwl02.bmp"}));
    // The refused request must not have touched the old file's contents either.
    EXPECT_EQ(readFile(cwd.userFolder() + "/pOwl02.bmp"), first);

    // A second file of the same character in other letters and with another frame count, which a
    // replacement has to remove as well.
    WorkingDirectory::writeInto(cwd.userFolder(), "powl09.bmp", "older");
    // Starts with the same letters but is a different name, so it has to survive the replacement.
    WorkingDirectory::writeInto(cwd.userFolder(), "pOwlet02.bmp", "another character");
    const MadeCharacter replaced = make(three, "Owl", 0, true);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(userFiles(), (std::set<std::string>{"pOwl03.bmp", "pOwlet02.bmp"}));
}

TEST_F(CharacterMaker, WhatCannotBeMadeIsRefusedAndNothingIsWritten) {
    const std::string gif = numberedGif({10, 10});
    std::string badChecksum = fixtures::Png(Image(30, 30, kRed));
    // The signature takes 8 bytes, the header chunk 25 and the next chunk's length 4, so byte 40
    // is the last letter of that chunk's type. The checksum covers the type as well as the data
    // and no longer matches.
    badChecksum[40] ^= 1;
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so a plain open
    // would hang the test.
    ASSERT_EQ(::mkfifo(cwd.path("fifo.gif").c_str(), 0600), 0);
    std::ofstream(cwd.path("huge.png")).close();
    // One byte over 64 MiB. Growing the file by its size alone spares writing 67,108,865 bytes
    // where the file system supports sparse files; the line before creates it, as resize_file
    // needs an existing file.
    std::filesystem::resize_file(cwd.path("huge.png"), (64u << 20) + 1);
    std::filesystem::create_directory(cwd.path("folder.gif"));
    // The cuts follow the formats. A GIF's colour table runs from byte 13 to 780, so 300 bytes end
    // inside it and 13 + 768 bytes end just behind it. A PNG's header chunk ends at byte 33, so 20
    // bytes stop inside it and 60 stop in the pixel data. The last picture is covered evenly with
    // alpha 127, just under half, and counts as invisible.
    struct Case {
        const char* what;
        std::string file;
        CharacterRefusal refusal;
    } cases[] = {
        {"a missing file", cwd.path("missing.gif"), CharacterRefusal::Unreadable},
        {"a FIFO", cwd.path("fifo.gif"), CharacterRefusal::Unreadable},
        {"a folder", cwd.path("folder.gif"), CharacterRefusal::Unreadable},
        {"an empty file", write("empty.png", ""), CharacterRefusal::EmptyFile},
        {"a text", write("notes.txt", "Dear diary,\nno picture here.\n"), CharacterRefusal::Unsupported},
        {"a bitmap", write("old.bmp", readFile(VELOMIRE_SOURCE_DIR "/res/bitmap129.bmp")),
         CharacterRefusal::Unsupported},
        {"a file over 64 MiB", cwd.path("huge.png"), CharacterRefusal::TooBig},
        {"a picture wider than 16384", write("wide.png", fixtures::Png(Image(16385, 1, kRed))),
         CharacterRefusal::TooLarge},
        {"a GIF cut inside its colour table", write("cut.gif", gif.substr(0, 300)), CharacterRefusal::Truncated},
        {"a GIF cut inside its pixels", write("cut2.gif", gif.substr(0, gif.size() - 20)), CharacterRefusal::Truncated},
        {"a PNG cut inside its pixels", write("broken.png", fixtures::Png(Image(30, 30, kRed)).substr(0, 60)),
         CharacterRefusal::Truncated},
        {"a PNG cut inside its header", write("cut.png", fixtures::Png(Image(30, 30, kRed)).substr(0, 20)),
         CharacterRefusal::Truncated},
        {"a PNG whose checksum is wrong", write("sum.png", badChecksum), CharacterRefusal::Corrupt},
        {"a GIF that is not one after its header", write("odd.gif", gif.substr(0, 13 + 768) + "garbage"),
         CharacterRefusal::Corrupt},
        {"a picture with nothing visible", write("ghost.png", fixtures::Png(Image(40, 40, Rgba{255, 0, 0, 127}))),
         CharacterRefusal::Invisible},
    };
    for (const Case& c : cases) EXPECT_EQ(make(c.file).refusal, c.refusal) << c.what;
    EXPECT_TRUE(userFiles().empty());

    // A characters folder that cannot be made: a file stands where it would be.
    std::filesystem::create_directories(std::filesystem::path(cwd.userFolder()).parent_path());
    // A plain file with the folder's name keeps the folder from being made. Its parent is created
    // first because opening a stream for writing makes no folders.
    std::ofstream(cwd.userFolder()) << "in the way";
    EXPECT_EQ(make(write("ok.png", fixtures::Png(Image(4, 4, kRed)))).refusal, CharacterRefusal::WriteFailed);
    // Uses ok.png, which the check before has written, so the two must stay in this order.
    EXPECT_EQ(MakeCharacter(CharacterOrder{cwd.path("ok.png"), std::nullopt, 0, false, "", "", {}, {}}).refusal,
              CharacterRefusal::NoFolder);
}

// A few bytes that would decode to gigabytes are refused from their headers,
// before a frame is decoded.
TEST_F(CharacterMaker, PicturesTooLargeToDecodeAreRefusedFromTheirHeaders) {
    // Two limits are at work. TooLarge concerns the size of a single picture: 16384 x 16384 is 268
    // million pixels although neither side is over 16384. TooManyPixels concerns the sum over the
    // frames: one frame of 4096 x 4096 is 16.8 million, but a hundred make 1.68 billion.
    struct Case {
        const char* what;
        std::string bytes;
        CharacterRefusal refusal;
    } cases[] = {
        {"a GIF of 100 one-pixel frames on a 4096-pixel screen", fixtures::GifOfTinyFrames(4096, 4096, 100),
         CharacterRefusal::TooManyPixels},
        {"a GIF of 2 frames on a 16384-pixel screen", fixtures::GifOfTinyFrames(16384, 16384, 2),
         CharacterRefusal::TooLarge},
        {"a PNG claiming 2^31 pixels", fixtures::PngClaiming(65536, 32768), CharacterRefusal::TooLarge},
        {"a WebP claiming 16384 x 16384", fixtures::WebPClaiming(16384, 16384), CharacterRefusal::TooLarge},
    };
    for (const Case& c : cases) EXPECT_EQ(make(write("hostile", c.bytes)).refusal, c.refusal) << c.what;
    EXPECT_TRUE(userFiles().empty());

    // As many frames on a screen a quarter as wide are within the limit.
    EXPECT_TRUE(make(write("Sparks.gif", fixtures::GifOfTinyFrames(1024, 1024, 30))));
}

// A frame on a large screen passes the limit; the frames hidden behind it,
// which Qt's reader would decode, are never decoded.
TEST_F(CharacterMaker, AGifHidingFramesFromItsHeadersIsRefusedAtTheFirstFrameTheyDidNotList) {
    // The blocks list one frame of 16.8 million pixels. The answer is Corrupt and not
    // TooManyPixels, so the size check let the file through and it was stopped later, when more
    // frames turned up than were listed.
    EXPECT_EQ(make(write("Hidden.gif", fixtures::GifHidingFrames(4096, 4096, 500))).refusal, CharacterRefusal::Corrupt);
    EXPECT_TRUE(userFiles().empty());
}

TEST_F(CharacterMaker, AnAnimatedPngIsTakenAsItsStillPictureAndSaysSo) {
    const MadeCharacter made = make(write("Blink.png", fixtures::AnimatedPng(Image(10, 10, kRed))));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made.stillOfAnimation);
    EXPECT_EQ(made.frames, 1);
    // The same picture without the animation chunk must not be reported as an animation.
    EXPECT_FALSE(make(write("Plain.png", fixtures::Png(Image(10, 10, kRed)))).stillOfAnimation);
}

TEST_F(CharacterMaker, NamesAMenuCannotShowAndTheBuiltInNameAreRefusedBeforeThePictureIsRead) {
    // The byte E9 opens a three-byte sequence in UTF-8, and nothing follows it, so that name is
    // invalid.
    const struct {
        const char* what;
        std::string name;
        CharacterRefusal refusal;
    } cases[] = {
        {"empty", "", CharacterRefusal::EmptyName},
        {"a line break", "Two\nLines", CharacterRefusal::UnshowableName},
        {"a tab", "Tab\tbed", CharacterRefusal::UnshowableName},
        {"blanks only", "   ", CharacterRefusal::UnshowableName},
        {"invalid UTF-8", "Caf\xE9", CharacterRefusal::UnshowableName},
        {"the built-in character's, in any case", "PUMPKINETTE", CharacterRefusal::BuiltInName},
    };
    // No such picture exists. If the file were opened before the name was checked, the answer
    // would be Unreadable.
    for (const auto& c : cases) EXPECT_EQ(make(cwd.path("never-read.gif"), c.name).refusal, c.refusal) << c.what;
    // Blanks between words and letters outside ASCII are accepted, so the refusals above are not
    // for those.
    EXPECT_TRUE(make(write("x.png", fixtures::Png(Image(4, 4, kRed))), "Кот в сапогах"));
}

TEST_F(CharacterMaker, ANameTakenIsToldBeforeThePictureIsDecodedUnlessItIsTheSameCharacterAgain) {
    WorkingDirectory::writeInto(cwd.userFolder(), "pOwl03.bmp", "another owl");
    // A picture that would fail to decode says the clash first: nothing was decoded.
    std::string pixels;
    // The chunk gets a correct checksum, so it is the compressed data itself that fails and not
    // the chunk around it.
    fixtures::chunk(pixels, "IDAT", "no deflated pixels");
    // 33 is the end of the header chunk: 8 bytes of signature, then 4 of length, 4 of type, 13 of
    // data and 4 of checksum.
    const std::string undecodable = fixtures::PngClaiming(30, 30).insert(33, pixels);
    // Shows first that the picture fails under a free name. Without this the next check would not
    // prove which of the two tests comes first.
    ASSERT_EQ(make(write("plain.png", undecodable)).refusal, CharacterRefusal::Corrupt);
    EXPECT_EQ(make(write("owl.png", undecodable), "Owl").refusal, CharacterRefusal::NameTaken);
}

TEST_F(CharacterMaker, TheStopAskedForAbandonsTheMakingAndWritesNothing) {
    std::stop_source stop;
    // The stop is requested before the call, so the outcome does not depend on timing.
    stop.request_stop();
    const MadeCharacter made = MakeCharacter(CharacterOrder{write("a.png", fixtures::Png(Image(4, 4, kRed))),
                                                            std::nullopt,
                                                            0,
                                                            false,
                                                            cwd.userFolder(),
                                                            "",
                                                            stop.get_token(),
                                                            {}});
    EXPECT_EQ(made.refusal, CharacterRefusal::Abandoned);
    EXPECT_TRUE(userFiles().empty());
}

TEST_F(CharacterMaker, ANameThatHidesAShippedCharacterIsSaid) {
    // The second of the system's two folders, so the search for hidden characters has to go past
    // the first.
    const std::string shipped = WorkingDirectory::writeInto(cwd.sharedFolder(2), "pCat04.bmp", "the shipped cat");
    // The new name is in lower case and the shipped one is not, yet the result names the shipped
    // file's path.
    EXPECT_EQ(make(write("cat.png", fixtures::Png(Image(4, 4, kRed))), "cat").hides, shipped);
    EXPECT_EQ(make(write("dog.png", fixtures::Png(Image(4, 4, kRed))), "Dog").hides, "");
}

// The made character through the clock's own catalogue and loader, its key
// transparent when drawn.
TEST_F(CharacterMaker, TheMadeCharacterLoadsThroughTheCatalogueWithItsKeyTransparent) {
    Image picture(60, 40, kClear);
    // The figure is 40 x 30 inside a transparent border. Cropped and given its key row it is 40 x
    // 31, which are the sizes checked below.
    picture.fill(10, 5, 50, 35, kRed);
    ASSERT_TRUE(make(write("Robin.png", fixtures::Png(picture))));
    ClockDialog dialog;
    ASSERT_TRUE(dialog.m_screen.Create(&dialog, 150, 150));
    // Asks in lower case; the name reported afterwards is spelt as in the file name.
    ASSERT_TRUE(dialog.LoadStartupCharacter("robin"));
    EXPECT_EQ(dialog.m_person.GetName(), "Robin");
    EXPECT_EQ(dialog.m_person.GetFrameWidth(), 40);
    EXPECT_EQ(dialog.m_person.GetHeight(), 31);
    CDXImage* image = dialog.m_person.GetImage();
    ASSERT_NE(image, nullptr);
    // Resolving CLR_INVALID must give the same pixel value as (248, 0, 248), the key chosen for a
    // picture without magenta.
    EXPECT_EQ(image->ColorToPixel(CLR_INVALID), image->ColorToPixel(RGB(248, 0, 248)))
        << "the key is the top-left pixel";
    DeleteObject(dialog.m_hRgn);
}

}  // namespace
