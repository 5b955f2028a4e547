/*
 * Builds small BMP files in memory, decodes them and compares the pixels or the refusal with what
 * the bytes should give. Most pictures take the long way, through a temporary file, LoadImageA and
 * GetPixel, while the size limit and the malformed inputs go straight to DecodeBitmapFile. The
 * layout is filled in first, then PackRows turns top-down values into stored rows, and MakeBmp
 * adds the headers. Run-length data is written out by hand, because there the exact bytes are the
 * subject.
 */
#include "platform/gdi/bitmap_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/kernel_testing.h"
#include "platform/resources.h"
#include "tests/support/bmp_file.h"

namespace {

// A COLORREF keeps red in its low byte, while the palettes and the 24-bit values below are written
// 0xRRGGBB. So 0xFF0000 in a layout is expected to read back as Red, which is 0x0000FF.
constexpr COLORREF Red = RGB(255, 0, 0), Green = RGB(0, 255, 0), Blue = RGB(0, 0, 255), White = RGB(255, 255, 255);

std::string WriteTemp(const std::string& bytes) {
    char path[] = "/tmp/velomire-bmp-XXXXXX";
    // mkstemp replaces the X's with a unique name and creates the file. Only the name is needed,
    // so the descriptor is closed and the stream reopens the file; the caller removes it.
    int fd = mkstemp(path);
    close(fd);
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete when the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Loads a BMP through a file and reads back the top row and the bottom-left pixel.
struct Loaded {
    // Stays 0 when loading failed, which callers use as the sign of refusal.
    int bitsPerPixel = 0;
    std::vector<COLORREF> topRow;
    COLORREF bottomLeft = CLR_INVALID;
};

Loaded LoadFromFile(const std::string& bytes, int width, int height) {
    std::string path = WriteTemp(bytes);
    // LR_CREATEDIBSECTION keeps the file's own depth; without it the bitmap would be converted to
    // match the screen, and bmBitsPixel would say nothing about the file.
    auto bitmap = static_cast<HBITMAP>(
        LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    std::remove(path.c_str());
    Loaded out;
    if (!bitmap) return out;
    BITMAP description{};
    GetObject(bitmap, sizeof(description), &description);
    out.bitsPerPixel = description.bmBitsPixel;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // GetPixel counts rows from the top, whichever way the file stores them.
    for (int x = 0; x < width; ++x) out.topRow.push_back(GetPixel(dc, x, 0));
    out.bottomLeft = GetPixel(dc, 0, height - 1);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return out;
}

struct FormatCase {
    const char* name;
    BmpLayout layout;
    // Palette indices up to 8 bits and raw pixel values above that. Entry 3 is the bottom-left
    // pixel.
    std::vector<std::uint32_t> values;  // top-down; 3 x 2
};

TEST(BitmapFile, LoadsEveryDepthKeepingItInTheDibSection) {
    const std::vector<std::uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    // The compression field is 0 for plain rows and 3 for explicit channel masks. In the last case
    // the masks are reversed, red being 0xFF, so the stored value 0xFF must come out as Red. A
    // height of -2 stores the same picture with its top row first.
    std::vector<FormatCase> cases = {
        {"1 bit", {3, 2, 1, 0, {0xFF0000, 0xFFFFFF}, {}, ""}, {0, 0, 0, 1, 0, 0}},
        {"4 bits", {3, 2, 4, 0, palette, {}, ""}, {0, 1, 2, 3, 0, 0}},
        {"8 bits", {3, 2, 8, 0, palette, {}, ""}, {0, 1, 2, 3, 0, 0}},
        {"8 bits top-down", {3, -2, 8, 0, palette, {}, ""}, {0, 1, 2, 3, 0, 0}},
        {"16 bits 5-5-5", {3, 2, 16, 0, {}, {}, ""}, {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0, 0}},
        {"16 bits 5-6-5", {3, 2, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, ""}, {0xF800, 0x07E0, 0x001F, 0xFFFF, 0, 0}},
        {"24 bits", {3, 2, 24, 0, {}, {}, ""}, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0, 0}},
        {"32 bits", {3, 2, 32, 0, {}, {}, ""}, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0, 0}},
        {"32 bits fields", {3, 2, 32, 3, {}, {0xFF, 0xFF00, 0xFF0000}, ""}, {0xFF, 0xFF00, 0xFF0000, 0xFFFFFF, 0, 0}},
    };
    for (FormatCase& k : cases) {
        // Packed here because row order and padding depend on the layout's depth and the sign of
        // its height.
        k.layout.pixelData = PackRows(k.layout, k.values);
        Loaded got = LoadFromFile(MakeBmp(k.layout), 3, 2);
        EXPECT_EQ(got.bitsPerPixel, k.layout.bitsPerPixel) << k.name;
        std::vector<COLORREF> expected = {Red, Green, Blue};
        // One bit has only two colours: the top row is all index 0, red, and the bottom-left index
        // 1 is white.
        if (k.layout.bitsPerPixel == 1) expected = {Red, Red, Red};
        EXPECT_EQ(got.topRow, expected) << k.name;
        EXPECT_EQ(got.bottomLeft, White) << k.name;
    }
}

TEST(BitmapFile, DecodesRunLengthEncodingWithDeltasAndAbsoluteRuns) {
    const std::vector<std::uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    // Bottom row: 2 x index 3, absolute run 0 1 2; end of line; top row: delta 1, 1 x index 2; end.
    std::string rle8 = std::string("\x02\x03\x00\x03\x00\x01\x02\x00\x00\x00", 10) +
                       std::string("\x00\x02\x01\x00\x01\x02\x00\x01", 8);
    // Pixels skipped by the delta or never written read as index 0, red. The top row therefore has
    // blue only at x = 1. The absolute run of three bytes carries a padding byte, since such runs
    // are aligned to 16 bits.
    Loaded got = LoadFromFile(MakeBmp({5, 2, 8, 1, palette, {}, rle8}), 5, 2);
    EXPECT_EQ(got.topRow, (std::vector<COLORREF>{Red, Blue, Red, Red, Red}));
    EXPECT_EQ(got.bottomLeft, White);
    // RLE4: 4 pixels alternating 3 and 0, absolute 1 2 1; end of bitmap.
    std::string rle4 = std::string("\x04\x30\x00\x03\x12\x10\x00\x01", 8);
    // In RLE4 the run byte 0x30 holds two indices used in turn, giving 3 0 3 0; the absolute run
    // then takes 1, 2, 1 from 0x12 0x10.
    got = LoadFromFile(MakeBmp({7, 1, 4, 2, palette, {}, rle4}), 7, 1);
    EXPECT_EQ(got.topRow, (std::vector<COLORREF>{White, Red, White, Red, Green, Blue, Green}));
}

TEST(BitmapFile, RunsPastTheRowsEndAreDropped) {
    const std::vector<std::uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    // A run of 255; end of line; delta to x = 2, an absolute run of 4; end of line, which ends
    // the picture, so the last run is never read.
    std::string rle8 = std::string("\xFF\x01\x00\x00\x00\x02\x02\x00\x00\x04\x03\x02\x03\x02", 14) +
                       std::string("\x00\x00\xFF\x03\x00\x01", 6);
    // Only 3 of the 255 pixels fit, so the bottom row is green. In the top row the absolute run
    // starts at x = 2, where just its first index, 3, fits and gives white.
    Loaded got = LoadFromFile(MakeBmp({3, 2, 8, 1, palette, {}, rle8}), 3, 2);
    EXPECT_EQ(got.topRow, (std::vector<COLORREF>{Red, Red, White}));
    EXPECT_EQ(got.bottomLeft, Green);
    std::string rle4 = std::string("\xFF\x12\x00\x05\x33\x33\x30\x00\x00\x01", 10);
    // The absolute run of five lies wholly past the row's end, yet its bytes and padding must
    // still be consumed, or the end marker after them would be misread.
    got = LoadFromFile(MakeBmp({3, 1, 4, 2, palette, {}, rle4}), 3, 1);
    EXPECT_EQ(got.topRow, (std::vector<COLORREF>{Green, Blue, Green}));
    // A 4-bit run that starts in the middle of a byte: delta to x = 1, then 1 2 1.
    rle4 = std::string("\x00\x02\x01\x00\x03\x12\x00\x01", 8);
    // The run's first index comes from the high half of its byte although x = 1 is the low half of
    // the stored byte.
    got = LoadFromFile(MakeBmp({5, 1, 4, 2, palette, {}, rle4}), 5, 1);
    EXPECT_EQ(got.topRow, (std::vector<COLORREF>{Red, Green, Blue, Green, Red}));
}

// No picture the decoder accepts needs more bytes, so more are never read.
TEST(BitmapFile, InputLargerThanAnyPictureNeedsIsRefused) {
    BmpLayout layout{2, 1, 8, 0, {0x123456, 0xABCDEF}, {}, ""};
    layout.pixelData = PackRows(layout, {1, 0});
    std::string bytes = MakeBmp(layout);
    // Padded to exactly the limit, which is still accepted: bytes after the pixels do no harm.
    bytes.resize(platform::MaxBitmapFileBytes, '\0');
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    EXPECT_TRUE(platform::DecodeBitmapFile(data, bytes.size()));
    bytes.push_back('\0');
    // push_back may move the buffer, so the pointer is taken again.
    data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    EXPECT_FALSE(platform::DecodeBitmapFile(data, bytes.size()));
    EXPECT_EQ(LoadFromFile(bytes, 2, 1).bitsPerPixel, 0);
}

TEST(BitmapFile, MalformedInputIsRefused) {
    BmpLayout good{2, 2, 24, 0, {}, {}, ""};
    good.pixelData = PackRows(good, {1, 2, 3, 4});
    const std::string valid = MakeBmp(good);
    ASSERT_TRUE(platform::DecodeBitmapFile(reinterpret_cast<const std::uint8_t*>(valid.data()), valid.size()));

    // Gives small pictures 64 bytes of pixel data, so that each is refused for the property its
    // name states and not for missing pixels.
    auto with = [](BmpLayout layout) {
        if (layout.pixelData.empty() && layout.width > 0 && layout.width < 100 && layout.height > -100 &&
            layout.height < 100)
            layout.pixelData = std::string(64, '\0');
        return MakeBmp(layout);
    };
    std::string badMagic = valid;
    badMagic[0] = 'X';
    std::string badHeaderSize = valid;
    // Offset 14 is the low byte of the info header's size, right after the 14-byte file header; 41
    // replaces the usual 40.
    badHeaderSize[14] = 41;
    std::string palette8 = MakeBmp({2, 2, 8, 0, std::vector<std::uint32_t>(256, 0), {}, std::string(8, '\0')});
    // Some cases sit just over a limit or break a single rule: 16384 x 1025 is one row more than
    // 16384 x 1024, the masks 0xF800 and 0x0FE0 share the bit 0x0800, and 0xF0F0 has a gap. The
    // palette cut keeps 100 of its 1024 bytes.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"truncated file header", valid.substr(0, 10)},
        {"truncated info header", valid.substr(0, 30)},
        {"truncated pixels", valid.substr(0, valid.size() - 1)},
        {"truncated palette", palette8.substr(0, 14 + 40 + 100)},
        {"bad magic", badMagic},
        {"bad header size", badHeaderSize},
        {"zero width", with({0, 2, 24, 0, {}, {}, ""})},
        {"zero height", with({2, 0, 24, 0, {}, {}, ""})},
        {"too wide", with({16385, 1, 24, 0, {}, {}, ""})},
        {"too many pixels", with({16384, 1025, 1, 0, {0, 0}, {}, ""})},
        {"bad depth", with({2, 2, 7, 0, {}, {}, ""})},
        {"RLE8 at 4 bits", with({2, 2, 4, 1, {}, {}, ""})},
        {"top-down RLE", with({2, -2, 8, 1, {}, {}, ""})},
        {"unknown compression", with({2, 2, 24, 4, {}, {}, ""})},
        {"overlapping masks", with({2, 2, 16, 3, {}, {0xF800, 0x0FE0, 0x001F}, ""})},
        {"split mask", with({2, 2, 32, 3, {}, {0xF0F0, 0x0F00, 0x000F}, ""})},
        {"zero mask", with({2, 2, 32, 3, {}, {0xFF0000, 0, 0xFF}, ""})},
        {"RLE without end", MakeBmp({4, 4, 8, 1, {0}, {}, std::string("\x04\x00\x00\x00", 4)})},
        {"RLE absolute run cut", MakeBmp({4, 1, 8, 1, {0}, {}, std::string("\x00\x04\x01", 3)})},
    };
    for (const Case& k : cases)
        EXPECT_FALSE(platform::DecodeBitmapFile(reinterpret_cast<const std::uint8_t*>(k.bytes.data()), k.bytes.size()))
            << k.name;
}

TEST(BitmapFile, LoadImageGivesNullForMissingOrBadFilesAndReadsResources) {
    EXPECT_EQ(LoadImageA(nullptr, "/nonexistent/p.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    // The magic is right but no complete header follows, so checking the first two bytes is not
    // enough.
    std::string path = WriteTemp("BMnot really");
    EXPECT_EQ(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION), nullptr);
    std::remove(path.c_str());

    BmpLayout layout{2, 1, 8, 0, {0x123456, 0xABCDEF}, {}, ""};
    layout.pixelData = PackRows(layout, {1, 0});
    platform::testing::OverrideResource("BITMAP", 9001, MakeBmp(layout));
    auto bitmap = static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(9001), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    // Cleared before the pixels are read: the bitmap must hold its own copy and not depend on the
    // resource.
    platform::testing::ClearResourceOverrides();
    ASSERT_NE(bitmap, nullptr);
    BITMAP description{};
    GetObject(bitmap, sizeof(description), &description);
    EXPECT_EQ(description.bmBitsPixel, 8);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    // The first pixel has index 1, the second palette entry, so a decoder that ignored the indices
    // or swapped red and blue would fail.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0xAB, 0xCD, 0xEF));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0x12, 0x34, 0x56));
    DeleteDC(dc);
    DeleteObject(bitmap);
}

}  // namespace
