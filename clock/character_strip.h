// How a picture's frames become a character strip: one frame per tick of the
// clock, cropped to what is seen, fitted into the clock, with a key colour
// that no kept pixel uses on the strip's top-left pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kTickMilliseconds = 100;
constexpr int kMaxCharacterFrames = 99;
// The built-in character's frame: a character no larger leaves the dial readable.
constexpr int kCharacterBoxWidth = 75;
constexpr int kCharacterBoxHeight = 100;
// Where a key must be found elsewhere, this one is taken first.
constexpr std::uint32_t kMagentaKey = 0xF800F8;  // 248, 0, 248 as 0xRRGGBB

struct TickPlan {
    std::vector<int> frameOfTick;  // the picture's frame each tick shows
    bool cut = false;              // the loop lasted longer than the ticks: only its start is kept
};

// How long a frame is shown: times under 20 ms count as 100 ms, as browsers
// show them.
int ShownMilliseconds(int delayMilliseconds);

// Resamples one loop of frames shown for the given times onto the clock's
// ticks, so that it plays at its own speed. Frames that begin after
// kPlannedMilliseconds change nothing, so a reader may stop there.
TickPlan PlanTicks(const std::vector<int>& delaysMilliseconds);
// The time after which further frames cannot change the plan.
constexpr int kPlannedMilliseconds = kMaxCharacterFrames * kTickMilliseconds;

// A rectangle, right and bottom exclusive.
struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    PixelBox United(const PixelBox& other) const;
};

// The pixels at least half opaque: those a strip keeps.
bool Kept(std::uint32_t argb);
PixelBox VisibleBox(const std::uint32_t* argb, int width, int height);

// The size a box is shown at: its own, or scaled down to fit the character box.
struct FrameSize {
    int width = 0, height = 0;
};
FrameSize FitIntoCharacterBox(const PixelBox& box);

// One frame of a strip: each pixel kept (0xFFRRGGBB) or transparent (0).
struct StripFrame {
    std::vector<std::uint32_t> pixels;
};

// Crops a picture frame to the box and scales it to the size (smoothly, by
// area, over premultiplied colour, so that transparent pixels lend no colour
// to the edge); kept pixels keep their colour un-premultiplied.
StripFrame MakeStripFrame(const std::uint32_t* argb, int width, const PixelBox& box, FrameSize size);

struct Strip {
    int frameWidth = 0, frameHeight = 0, frames = 0;
    std::uint32_t key = 0;              // 0xRRGGBB
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, the frames side by side, row by row
};

// Lays the frames side by side on the key colour: magenta when no kept pixel
// comes near it (the same 16-bit screen colour), else another such colour.
// When the first frame's top-left pixel is kept, a transparent row goes
// round the top.
Strip LayOutStrip(const std::vector<StripFrame>& frames, FrameSize size);

// The strip as a 24-bit Windows bitmap file.
std::string EncodeBitmap(const Strip& strip);
