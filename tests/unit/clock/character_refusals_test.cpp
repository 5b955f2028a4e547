// Pictures and names a character is not made of, each refused with its
// reason before anything is written: hostile pictures from their headers
// alone, names a menu cannot show, a clash, a stop asked for.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <stop_token>
#include <string>

#include "character_maker_fixture.h"

namespace {

using namespace character_maker_test;

TEST_F(CharacterMaker, WhatCannotBeMadeIsRefusedAndNothingIsWritten) {
    // The cuts below follow the GIF layout: 6 bytes of signature and 7 of screen descriptor make
    // 13, and a table of 256 colours takes 768 more, up to 781. A cut at 300 therefore falls
    // inside the table, and text put at 781 stands where the first block should begin.
    const std::string gif = numberedGif({10, 10});
    std::string badChecksum = fixtures::Png(Image(30, 30, kRed));
    // The signature and the header chunk fill the first 33 bytes; the next chunk has its length at
    // 33 to 36 and its type at 37 to 40. Flipping a bit of byte 40 changes a type letter, which
    // the checksum covers, while the stored checksum stays as it was.
    badChecksum[40] ^= 1;
    // Nobody ever writes to this FIFO, so a plain blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(cwd.path("fifo.gif").c_str(), 0600), 0);
    std::ofstream(cwd.path("huge.png")).close();
    // 64 << 20 is 67108864 bytes, and the one byte more puts the file just past the limit.
    // Resizing sets the length without writing that much data.
    std::filesystem::resize_file(cwd.path("huge.png"), (64u << 20) + 1);
    std::filesystem::create_directory(cwd.path("folder.gif"));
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
    EXPECT_TRUE(cwd.userFiles().empty());

    // A characters folder that cannot be made: a file stands where it would be.
    std::filesystem::create_directories(std::filesystem::path(cwd.userFolder()).parent_path());
    // An ofstream does not create missing folders, so the parent is made first. With a plain file
    // at this path, creating a folder of the same name must fail.
    std::ofstream(cwd.userFolder()) << "in the way";
    // The picture itself is good, so the refusal can only come from the folder. The next check
    // uses the same ok.png again.
    EXPECT_EQ(make(write("ok.png", fixtures::Png(Image(4, 4, kRed)))).refusal, CharacterRefusal::WriteFailed);
    EXPECT_EQ(MakeCharacter(CharacterOrder{cwd.path("ok.png"), std::nullopt, 0, false, "", "", {}, {}}).refusal,
              CharacterRefusal::NoFolder);
}

// A few bytes that would decode to gigabytes are refused from their headers,
// before a frame is decoded.
TEST_F(CharacterMaker, PicturesTooLargeToDecodeAreRefusedFromTheirHeaders) {
    // TooManyPixels is about the sum over the frames: one 4096 x 4096 screen is 16777216 pixels,
    // but a hundred make 1677721600. TooLarge is about a single picture: 16384 x 16384 is already
    // 268435456 pixels, so the second GIF gets that reason however few its frames are.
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
    // The cases share one file name without an extension, so the format has to be recognised from
    // the bytes.
    for (const Case& c : cases) EXPECT_EQ(make(write("hostile", c.bytes)).refusal, c.refusal) << c.what;
    // This has to come before Sparks.gif, which is made and leaves a file. Its 30 frames of 1024 x
    // 1024 come to 31457280 pixels.
    EXPECT_TRUE(cwd.userFiles().empty());

    // As many frames on a screen a quarter as wide are within the limit.
    EXPECT_TRUE(make(write("Sparks.gif", fixtures::GifOfTinyFrames(1024, 1024, 30))));
}

// A frame on a large screen passes the limit; the frames hidden behind it,
// which Qt's reader would decode, are never decoded.
TEST_F(CharacterMaker, AGifHidingFramesFromItsHeadersIsRefusedAtTheFirstFrameTheyDidNotList) {
    // The one listed frame counts 16777216 pixels, which passes, so the sum from the headers
    // cannot refuse this file. Hence the reason is Corrupt and not TooManyPixels.
    EXPECT_EQ(make(write("Hidden.gif", fixtures::GifHidingFrames(4096, 4096, 500))).refusal, CharacterRefusal::Corrupt);
    EXPECT_TRUE(cwd.userFiles().empty());
}

TEST_F(CharacterMaker, AnAnimatedPngIsTakenAsItsStillPictureAndSaysSo) {
    const MadeCharacter made = make(write("Blink.png", fixtures::AnimatedPng(Image(10, 10, kRed))));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made.stillOfAnimation);
    EXPECT_EQ(made.frames, 1);
    // A PNG without animation must leave the flag unset, or it would say nothing about the
    // picture.
    EXPECT_FALSE(make(write("Plain.png", fixtures::Png(Image(10, 10, kRed)))).stillOfAnimation);
}

TEST_F(CharacterMaker, NamesAMenuCannotShowAndTheBuiltInNameAreRefusedBeforeThePictureIsRead) {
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
    // No file never-read.gif exists. If the picture were opened before the name was checked, the
    // reason would be Unreadable instead of the one expected.
    for (const auto& c : cases) EXPECT_EQ(make(cwd.path("never-read.gif"), c.name).refusal, c.refusal) << c.what;
    EXPECT_TRUE(make(write("x.png", fixtures::Png(Image(4, 4, kRed))), "Кот в сапогах"));
}

TEST_F(CharacterMaker, ANameTakenIsToldBeforeThePictureIsDecodedUnlessItIsTheSameCharacterAgain) {
    // The content is no bitmap, so the clash has to be found from the file name alone: "Owl"
    // stands between the "p" and the two digits.
    WorkingDirectory::writeInto(cwd.userFolder(), "pOwl03.bmp", "another owl");
    // A picture that would fail to decode says the clash first: nothing was decoded.
    std::string pixels;
    fixtures::chunk(pixels, "IDAT", "no deflated pixels");
    // 8 bytes of signature and 25 of header chunk make 33, so the pixel chunk goes in right behind
    // the header. The header stays valid and only decoding can fail.
    const std::string undecodable = fixtures::PngClaiming(30, 30).insert(33, pixels);
    // Under a free name the picture is Corrupt. This check gives the next one its meaning: the
    // same bytes under a taken name must report the name.
    ASSERT_EQ(make(write("plain.png", undecodable)).refusal, CharacterRefusal::Corrupt);
    EXPECT_EQ(make(write("owl.png", undecodable), "Owl").refusal, CharacterRefusal::NameTaken);
}

TEST_F(CharacterMaker, TheStopAskedForAbandonsTheMakingAndWritesNothing) {
    std::stop_source stop;
    // The stop is asked for before the making begins, so the outcome does not depend on timing.
    // The picture is good, which leaves the stop as the only reason to refuse.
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
    EXPECT_TRUE(cwd.userFiles().empty());
}

TEST_F(CharacterMaker, ANameThatHidesAShippedCharacterIsSaid) {
    const std::string shipped = WorkingDirectory::writeInto(cwd.sharedFolder(2), "pCat04.bmp", "the shipped cat");
    // The user's folder is read before the shared ones and names match in any case, so a new "cat"
    // takes the place of the shipped pCat04.bmp. hides holds that file's path.
    EXPECT_EQ(make(write("cat.png", fixtures::Png(Image(4, 4, kRed))), "cat").hides, shipped);
    EXPECT_EQ(make(write("dog.png", fixtures::Png(Image(4, 4, kRed))), "Dog").hides, "");
}

// The made character through the clock's own catalogue and loader, its key
// transparent when drawn.
}  // namespace
