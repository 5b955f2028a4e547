// Two pictures written in turn: whichever page a frame is written into, it
// holds the whole current picture once the frame is written, and it is never
// the page put last.
#include "platform/native/page_turn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::native::PageTurn;

// The stride is two pixels wider than the picture, so code that takes the width for the row length
// lands on wrong pixels.
constexpr int kWidth = 8, kHeight = 6, kStride = 10;  // rows with room to spare

struct Frame {
    // The part of the picture this frame changes; its pixels are all rewritten by the caller.
    QRect block;
    // Whether the page is put after writing. If not, the next frame may go into the same page
    // again.
    bool put;
};

struct Frames {
    const char* name;
    std::vector<Frame> frames;
};

void PrintTo(const Frames& frames, std::ostream* out) { *out << frames.name; }

class PageTurnFrames : public ::testing::TestWithParam<Frames> {};

TEST_P(PageTurnFrames, EachPageWrittenHoldsTheCurrentPictureAndIsNeverThePagePutLast) {
    // The filler is a value no frame writes, so a pixel that was never brought over to a page
    // stands out.
    std::vector<std::uint32_t> pages[2] = {std::vector<std::uint32_t>(kStride * kHeight, 0xDEAD),
                                           std::vector<std::uint32_t>(kStride * kHeight, 0xDEAD)};
    // The picture as it should be after the frames so far, kept apart from both pages.
    std::vector<std::uint32_t> truth(kStride * kHeight, 0);
    PageTurn turn;
    turn.Reset(pages[0].data(), pages[1].data(), kStride, QSize(kWidth, kHeight));
    // The first frame is the whole picture, written where Reset said.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) pages[0][y * kStride + x] = 0;
    // Nothing has been put yet, so the first frame may use either page.
    const std::uint32_t* putLast = nullptr;
    std::uint32_t value = 1;
    for (const Frame& frame : GetParam().frames) {
        std::uint32_t* page = turn.NextFrame(frame.block);
        ASSERT_NE(page, putLast) << "frame " << value << " is written into the page put last";
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Inside the block old pixels are allowed, since the loop below overwrites them;
                // everything outside must already be current when the page is handed out.
                if (frame.block.contains(x, y)) continue;
                ASSERT_EQ(page[y * kStride + x], truth[y * kStride + x])
                    << "frame " << value << " finds an old pixel at " << x << "," << y;
            }
        // QRect's right and bottom are inclusive. An empty QRect ends at -1, so these loops write
        // nothing for it.
        for (int y = frame.block.top(); y <= frame.block.bottom(); ++y)
            for (int x = frame.block.left(); x <= frame.block.right(); ++x)
                page[y * kStride + x] = truth[y * kStride + x] = value;
        EXPECT_EQ(page, pages[turn.Writing()].data());
        if (frame.put) {
            turn.Put();
            putLast = page;
        }
        // Each frame paints its own number, so an old pixel tells which frame it was left from.
        ++value;
    }
}

const QRect kWhole(0, 0, kWidth, kHeight);
const QRect kCharacter(2, 1, 4, 4);
const QRect kHand(0, 0, 5, 3);  // reaches outside the character

// In the second sequence the third frame goes into the page that missed the wide second one. Pixel
// (0,0) lies outside its block, so the value 2 has to be copied there first.
INSTANTIATE_TEST_SUITE_P(
    PageTurn, PageTurnFrames,
    ::testing::Values(
        Frames{"TheSameBlockEachFrame", {{kCharacter, true}, {kCharacter, true}, {kCharacter, true}}},
        Frames{"AWiderBlockThenNarrowerOnes",
               {{kCharacter, true}, {kHand.united(kCharacter), true}, {kCharacter, true}, {kCharacter, true}}},
        Frames{"BlocksInEveryCorner",
               {{QRect(0, 0, 2, 2), true},
                {QRect(6, 0, 2, 2), true},
                {QRect(0, 4, 2, 2), true},
                {QRect(6, 4, 2, 2), true},
                {QRect(3, 2, 1, 1), true}}},
        Frames{"FramesNotPutStayOnTheirPage",
               {{kHand, false},
                {kCharacter, false},
                {kCharacter, true},
                {QRect(7, 5, 1, 1), false},
                {kHand, true},
                {kCharacter, true}}},
        Frames{"TheWholePictureBetweenBlocks", {{kHand, true}, {kWhole, true}, {kCharacter, true}, {kWhole, true}}},
        Frames{"EmptyBlocksLeaveThePictureAsItWas",
               {{kHand, true}, {QRect(), true}, {QRect(), true}, {kCharacter, true}}}),
    [](const ::testing::TestParamInfo<Frames>& info) { return std::string(info.param.name); });

}  // namespace
