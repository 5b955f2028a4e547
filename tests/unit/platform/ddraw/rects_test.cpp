// Clipping a blit to a surface or a window: the target cut to the bounds, the
// source cut by the same amounts on the same sides.
#include "platform/ddraw/rects.h"

#include <gtest/gtest.h>

namespace {

struct Clip {
    const char* name;
    RECT dest, src, bounds;
    RECT clippedDest, clippedSrc;
};

const Clip kClips[] = {
    {"inside", {2, 3, 6, 7}, {0, 0, 4, 4}, {0, 0, 10, 10}, {2, 3, 6, 7}, {0, 0, 4, 4}},
    {"over the top left", {-2, -1, 2, 3}, {5, 5, 9, 9}, {0, 0, 10, 10}, {0, 0, 2, 3}, {7, 6, 9, 9}},
    {"over the bottom right", {8, 7, 12, 11}, {0, 0, 4, 4}, {0, 0, 10, 10}, {8, 7, 10, 10}, {0, 0, 2, 3}},
    {"round bounds off the origin", {90, 40, 130, 80}, {0, 0, 40, 40}, {100, 50, 120, 70},
     {100, 50, 120, 70}, {10, 10, 30, 30}},
    {"wholly outside", {12, 0, 14, 2}, {0, 0, 2, 2}, {0, 0, 10, 10}, {12, 0, 12, 0}, {0, 0, -2, 2}},
};

TEST(DirectDrawRects, ABlitIsClippedToItsBoundsAndItsSourceByTheSameAmounts) {
    for (const Clip& clip : kClips) {
        RECT dest = clip.dest, src = clip.src;
        platform::ddraw::ClipToBounds(dest, src, clip.bounds);
        EXPECT_TRUE(platform::ddraw::SameRect(dest, clip.clippedDest)) << clip.name;
        EXPECT_TRUE(platform::ddraw::SameRect(src, clip.clippedSrc)) << clip.name;
        EXPECT_EQ(platform::ddraw::IsEmpty(dest), platform::ddraw::IsEmpty(src)) << clip.name;
    }
}

}  // namespace
