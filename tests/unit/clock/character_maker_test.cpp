// Characters made from pictures: frames resampled onto the clock's ticks,
// cropped, fitted, keyed; names and replacement; and the made file loaded by
// the clock's own catalogue and loader. Refusals are in
// character_refusals_test.cpp.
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

#include "character_maker_fixture.h"
#include "clock/clock_dialog.h"
#include "platform/gdi.h"
#include "tests/support/files.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/working_directory.h"

namespace {

using namespace character_maker_test;

// A row of the timing table. The length of frameOfTick is also the expected number of frames in
// the strip, and name becomes part of the test's name, so it has to stay a plain identifier.
struct Timing {
    const char* name;
    std::vector<int> delays;       // hundredths of a second
    std::vector<int> frameOfTick;  // what each tick shows
    // True where the animation runs for more ticks than a strip may hold and its end is dropped.
    bool cut;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of its raw contents.
void PrintTo(const Timing& t, std::ostream* out) { *out << t.name; }

class CharacterTiming : public CharacterMaker, public ::testing::WithParamInterface<Timing> {};

std::vector<int> upTo(int count) {
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i) numbers.push_back(i);
    return numbers;
}

// A tick is 100 ms, and the expected rows agree with sampling the animation at the middle of each
// tick. Five frames of 40 ms last 200 ms, so there are two ticks: 50 ms falls in frame 1 (40 to
// 80) and 150 ms in frame 3 (120 to 160).
TEST_P(CharacterTiming, GivesOneFrameATickAtTheAnimationsOwnSpeed) {
    const Timing& t = GetParam();
    const MadeCharacter made = make(write("anim.gif", numberedGif(t.delays)));
    ASSERT_TRUE(made) << static_cast<int>(made.refusal);
    const int ticks = static_cast<int>(t.frameOfTick.size());
    EXPECT_EQ(made.frames, ticks);
    EXPECT_EQ(made.loopCut, t.cut);
    // The file name is "p", the character's name and a two-digit frame count, so two ticks of
    // anim.gif give panim02.bmp.
    EXPECT_EQ(made.path, cwd.userFolder() + "/panim" + (ticks < 10 ? "0" : "") + std::to_string(ticks) + ".bmp");
    const Strip strip = readStrip(made.path);
    // The size checks are assertions because Strip::at does not check its index, and the loop
    // below relies on both numbers.
    ASSERT_EQ(strip.width, 20 * ticks) << "cropped to the square";
    ASSERT_EQ(strip.height, 21) << "a transparent row above the opaque corner";
    // Column 20 * k + 10 is the middle of frame k. Row 10 is well inside the square, whose own
    // rows start at 1 under the added transparent one.
    for (int k = 0; k < ticks; ++k)
        EXPECT_EQ(strip.at(20 * k + 10, 10), colourOfFrame(t.frameOfTick[static_cast<std::size_t>(k)])) << "tick " << k;
}

// The last row lasts 120 ticks, more than the two digits of the file name can count, so frames 0
// to 98 stay and loopCut is set.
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
    // Alpha falls from full at radius - fade to zero at radius. For a side of 100 that is from 36
    // to 40 pixels from the centre.
    const double centre = side / 2.0, radius = side * 0.4, fade = side / 25.0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // The half pixel measures from the pixel's centre, which keeps the disc symmetrical on
            // an even side.
            const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            const double alpha = std::clamp((radius - d) / fade, 0.0, 1.0);
            // Pixels outside the disc keep the green of kClear, so a converter that averages
            // colours without weighting them by alpha lets green into the edge.
            if (alpha > 0) image.at(x, y) = Rgba{kRed.r, kRed.g, kRed.b, static_cast<std::uint8_t>(alpha * 255)};
        }
    return image;
}

TEST_F(CharacterMaker, ASoftEdgeKeepsNeitherTheColourUnderneathNorADarkFringe) {
    // The discs are about 80 and 320 pixels across, both over the 75 pixel limit, so one is shrunk
    // slightly and the other about fourfold.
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
            // Each bound catches a different leak: green underneath raises g, a magenta key mixed
            // in raises b, and blending with black lowers r.
            const int r = pixel >> 16, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            EXPECT_TRUE(r >= 200 && g <= 45 && b <= 45) << side << ": a fringe pixel " << std::hex << pixel;
        }
        // A full disc of that width covers about 4,418 pixels (pi * 37.5 * 37.5); the margin
        // leaves room for faint edge pixels that turn into key.
        EXPECT_GT(kept, 4000) << side << ": a disc 75 pixels across";
    }
}

// The row is added after fitting and does not count against the height limit: 75 x 100 stays
// unscaled and comes out 101 high, while 600 x 600 shrinks to 75 x 75 and comes out 76 high.
TEST_F(CharacterMaker, AnOpaqueTopLeftPixelGetsATransparentRowAbove) {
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
        EXPECT_EQ(strip.at(strip.width - 1, strip.height - 1), rgb(kRed)) << c.width;
        // The pictures are wholly opaque, so the added row must hold the only key pixels: 20 of
        // the 220 in the first case.
        int keyed = 0;
        for (std::uint32_t pixel : strip.pixels) keyed += pixel == strip.key();
        EXPECT_EQ(keyed, strip.width) << c.width << ": the row above alone";
    }
}

// The 16-bit screen colour of 0xRRGGBB.
std::uint32_t screen565(std::uint32_t c) { return (c >> 8 & 0xF800) | (c >> 5 & 0x07E0) | (c >> 3 & 0x1F); }

TEST_F(CharacterMaker, TheKeyIsMagentaUnlessAPixelComesNearIt) {
    Image plain(10, 10, kClear);
    plain.fill(2, 2, 8, 8, kRed);
    const Strip red = readStrip(make(write("plain.png", fixtures::Png(plain))).path);
    EXPECT_EQ(red.key(), 0xF800F8u);

    Image magenta(10, 10, kClear);
    magenta.fill(2, 2, 8, 5, Rgba{248, 0, 248, 255});
    // In 16-bit form 250 and 251 lose their low three bits and 3 its low two, which gives 0xF81F,
    // just as 248, 0, 248 does.
    magenta.fill(2, 5, 8, 8, Rgba{250, 3, 251, 255});  // the same colour on a 16-bit screen
    const MadeCharacter made = make(write("magenta.png", fixtures::Png(magenta)));
    ASSERT_TRUE(made);
    const Strip strip = readStrip(made.path);
    // Comparing 24-bit values would not be enough: a key that differs there but merges on a 16-bit
    // screen would make picture pixels transparent.
    EXPECT_NE(screen565(strip.key()), screen565(0xF800F8));
    for (std::uint32_t pixel : strip.pixels) {
        if (pixel == strip.key()) continue;
        EXPECT_NE(screen565(pixel), screen565(strip.key())) << std::hex << pixel;
    }
    // The crop starts at row 2 of the picture and one row is added above, so strip row 1 is
    // picture row 2 and strip row 4 is picture row 5, the first of the second colour.
    EXPECT_EQ(strip.at(3, 1), 0xF800F8u) << "magenta is kept as it is";
    EXPECT_EQ(strip.at(3, 4), 0xFA03FBu);
}

// The built-in character's 75 x 100 leaves the dial's numerals readable.
TEST_F(CharacterMaker, APictureLargerThanTheCharacterBoxIsScaledDownKeepingItsProportions) {
    // The tighter limit decides the scale: 400 x 300 is held by its width and becomes 75 x 56 plus
    // the row, while 75 x 101 is held by its height and narrows to 74.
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
    Image halves(400, 300, kRed);
    halves.fill(0, 0, 200, 300, Rgba{30, 30, 220, 255});
    const Strip strip = readStrip(make(write("halves.png", fixtures::Png(halves))).path);
    // The colours meet at column 37.5 of 75, so columns 20 and 55 lie clear of the blend. Row 56
    // below is the last one, which shows that the picture fills the frame to its corner.
    EXPECT_EQ(strip.at(20, 30), 0x1E1EDCu);
    EXPECT_EQ(strip.at(55, 30), 0xDC1E1Eu);
    EXPECT_EQ(strip.at(74, 56), 0xDC1E1Eu);

    // Smoothly: a checkerboard of single pixels quartered becomes grey, not black or white.
    Image board(300, 300, Rgba{0, 0, 0, 255});
    // The first white pixel moves by one from row to row, so each 4 x 4 block that shrinks to one
    // pixel holds eight black and eight white, averaging 127.5.
    for (int y = 0; y < 300; ++y)
        for (int x = (y + 1) % 2; x < 300; x += 2) board.at(x, y) = Rgba{255, 255, 255, 255};
    const Strip grey = readStrip(make(write("board.png", fixtures::Png(board))).path);
    EXPECT_EQ(grey.width, 75);
    for (int x = 1; x < 75; x += 17) {
        const std::uint32_t pixel = grey.at(x, 37);
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 128, 1) << x;
        // Multiplying the low byte by 0x010101 repeats it in all three channels, so equality means
        // a neutral grey.
        EXPECT_EQ(pixel, (pixel & 0xFF) * 0x010101u) << x;
    }
}

TEST_F(CharacterMaker, AStripOfAPngIsCutIntoItsFramesAndCroppedTogether) {
    Image strip(120, 40, kClear);
    // The block moves one pixel to the right within each 30-pixel frame. Cropping the frames
    // separately would lose that movement.
    for (int f = 0; f < 4; ++f)
        strip.fill(30 * f + 5 + f, 10, 30 * f + 15 + f, 30, Rgba{static_cast<std::uint8_t>(60 * f), 100, 200, 255});
    const MadeCharacter made = make(write("walk.png", fixtures::Png(strip)), "Walker", 4);
    ASSERT_TRUE(made);
    EXPECT_EQ(made.path, cwd.userFolder() + "/pWalker04.bmp");
    EXPECT_EQ(made.frames, 4);
    EXPECT_EQ(made.frameWidth, 13) << "the union of columns 5..15 and 8..18";
    EXPECT_EQ(made.frameHeight, 21);
    const Strip read = readStrip(made.path);
    // Inside the common crop, block f starts at column f, so for f = 2 the pixel read is 13 * 2 +
    // 2 + 1 = 29.
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(read.at(13 * f + f + 1, 5), static_cast<std::uint32_t>(60 * f) << 16 | 0x64C8) << f;

    // 121 columns do not divide into four equal frames.
    EXPECT_EQ(make(write("odd.png", fixtures::Png(Image(121, 40, kRed))), std::nullopt, 4).refusal,
              CharacterRefusal::StripUneven);
    // A picture that is already animated cannot also be cut as a strip.
    EXPECT_EQ(make(write("anim.gif", numberedGif({10, 10})), std::nullopt, 2).refusal,
              CharacterRefusal::StripOfAnimation);
}

TEST_F(CharacterMaker, TheNameComesFromTheFileUnlessGivenAndMustComeBackFromTheFileName) {
    const std::string png = fixtures::Png(Image(8, 8, kRed));
    // Only the last extension is dropped. The name may end in a digit, since the count is always
    // the last two: "v201" reads back as "v2" and 01.
    EXPECT_EQ(make(write("Cheshire Cat.v2.png", png)).name, "Cheshire Cat.v2");
    EXPECT_EQ(make(write("noext", png)).name, "noext");
    EXPECT_EQ(make(write("x.png", png), "Кот").path, cwd.userFolder() + "/pКот01.bmp");
    EXPECT_EQ(make(write(".png", png)).refusal, CharacterRefusal::EmptyName);
    EXPECT_EQ(make(write("y.png", png), "a/b").refusal, CharacterRefusal::UnusableName);
    // 300 bytes is more than the 255 that common Linux file systems allow in one file name.
    EXPECT_EQ(make(write("z.png", png), std::string(300, 'n')).refusal, CharacterRefusal::UnusableName);
    // The exact set also shows that the three refused orders left nothing behind.
    EXPECT_EQ(cwd.userFiles(), (std::set<std::string>{"pCheshire Cat.v201.bmp", "pnoext01.bmp", "pКот01.bmp"}));
}

TEST_F(CharacterMaker, AnExistingNameIsReplacedOnlyWhenAskedAndThenItsOtherFilesGo) {
    const std::string two = write("two.gif", numberedGif({10, 10}));
    ASSERT_TRUE(make(two, "Owl"));
    const std::string first = readFile(cwd.userFolder() + "/pOwl02.bmp");
    const MadeCharacter again = make(two, "Owl");
    EXPECT_TRUE(again) << "the same picture again changes nothing";
    EXPECT_TRUE(again.unchanged);

    const std::string three = write("three.gif", numberedGif({10, 10, 10}));
    // The different case checks that names are compared without regard to it; the refusal gives
    // the path of the file already holding the name.
    const MadeCharacter refused = make(three, "OWL");
    EXPECT_EQ(refused.refusal, CharacterRefusal::NameTaken);
    EXPECT_EQ(refused.path, cwd.userFolder() + "/pOwl02.bmp");
    EXPECT_EQ(cwd.userFiles(), (std::set<std::string>{"pOwl02.bmp"}));
    EXPECT_EQ(readFile(cwd.userFolder() + "/pOwl02.bmp"), first);

    // This has the same name in another case and with another count, so replacing must remove it.
    // pOwlet02.bmp merely begins with the same letters and must survive.
    WorkingDirectory::writeInto(cwd.userFolder(), "powl09.bmp", "older");
    WorkingDirectory::writeInto(cwd.userFolder(), "pOwlet02.bmp", "another character");
    const MadeCharacter replaced = make(three, "Owl", 0, true);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(cwd.userFiles(), (std::set<std::string>{"pOwl03.bmp", "pOwlet02.bmp"}));
}

TEST_F(CharacterMaker, TheMadeCharacterLoadsThroughTheCatalogueWithItsKeyTransparent) {
    Image picture(60, 40, kClear);
    picture.fill(10, 5, 50, 35, kRed);
    ASSERT_TRUE(make(write("Robin.png", fixtures::Png(picture))));
    ClockDialog dialog;
    ASSERT_TRUE(dialog.m_screen.Create(&dialog, 150, 150));
    // The lower-case request must find the file, and the name then comes back as the file spells
    // it.
    ASSERT_TRUE(dialog.LoadStartupCharacter("robin"));
    EXPECT_EQ(dialog.m_person.GetName(), "Robin");
    // The red area is 40 x 30; its opaque corner adds one row to the height.
    EXPECT_EQ(dialog.m_person.GetFrameWidth(), 40);
    EXPECT_EQ(dialog.m_person.GetHeight(), 31);
    CDXImage* image = dialog.m_person.GetImage();
    ASSERT_NE(image, nullptr);
    // CLR_INVALID asks for the pixel stored at the top left, so both sides are compared in the
    // surface's own format, whatever its colour depth.
    EXPECT_EQ(image->ColorToPixel(CLR_INVALID), image->ColorToPixel(RGB(248, 0, 248)))
        << "the key is the top-left pixel";
    // A GDI region is not freed when the variable holding its handle goes out of scope, so the
    // test releases it.
    DeleteObject(dialog.m_hRgn);
}

}  // namespace
