// The picture rules of a character strip.
#include "clock/character_strip.h"

#include <algorithm>
#include <cmath>

namespace {

// In milliseconds. ShownMilliseconds turns a delay below this into a whole tick: 10 becomes
// kTickMilliseconds, while 20 stays 20.
constexpr int kShortestDelay = 20;

std::uint32_t Alpha(std::uint32_t argb) { return argb >> 24; }

// The 16-bit screen colour a 0xRRGGBB colour becomes.
std::uint32_t ScreenColour565(std::uint32_t rgb) {
    // Keeps the top 5, 6 and 5 bits of red, green and blue: 0xFF00FF becomes 0xF81F.
    return ((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F);
}

std::uint32_t FromScreenColour565(std::uint32_t v) {
    // The dropped low bits come back as zeros, so 0xF81F gives 0xF800F8. Converting that again
    // yields the same 16-bit value, which ChooseKey relies on.
    return ((v & 0xF800) << 8) | ((v & 0x07E0) << 5) | ((v & 0x001F) << 3);
}

// How much of each source pixel one destination pixel covers along an axis.
struct Taps {
    // The weight at position k belongs to source pixel first + k, and the weights of one
    // destination pixel add up to 1, apart from rounding.
    int first = 0;
    std::vector<float> weights;
};

std::vector<Taps> AreaTaps(int from, int to) {
    std::vector<Taps> taps(static_cast<std::size_t>(to));
    // Shrinking 5 pixels to 2 gives a scale of 2.5. The first destination pixel takes pixels 0, 1
    // and 2 with weights 0.4, 0.4 and 0.2, the second takes 2, 3 and 4 with 0.2, 0.4 and 0.4.
    const double scale = static_cast<double>(from) / to;
    for (int d = 0; d < to; ++d) {
        const double start = d * scale, end = (d + 1) * scale;
        Taps& t = taps[static_cast<std::size_t>(d)];
        t.first = static_cast<int>(start);
        // The bound by the source length keeps a rounding error in the end from reaching one pixel
        // past the last.
        for (int s = t.first; s < std::min(from, static_cast<int>(std::ceil(end))); ++s)
            t.weights.push_back(static_cast<float>((std::min(end, s + 1.0) - std::max(start, double(s))) / scale));
    }
    return taps;
}

// Premultiplied colour and alpha.
struct Sum {
    float r = 0, g = 0, b = 0, a = 0;
    void Add(std::uint32_t argb, float weight) {
        // Colour is weighted by alpha, so the colour stored in a fully transparent pixel does not
        // bleed into the edges.
        const float w = weight * static_cast<float>(Alpha(argb)) / 255.0f;
        r += w * static_cast<float>((argb >> 16) & 0xFF);
        g += w * static_cast<float>((argb >> 8) & 0xFF);
        b += w * static_cast<float>(argb & 0xFF);
        a += w * 255.0f;
    }
    void Add(const Sum& other, float weight) {
        r += weight * other.r;
        g += weight * other.g;
        b += weight * other.b;
        a += weight * other.a;
    }
    std::uint32_t Straight() const {
        // Less than half covered becomes fully transparent. This also keeps a zero alpha out of
        // the division below.
        if (a < 127.5f) return 0;
        const auto channel = [&](float c) {
            // Dividing by alpha undoes the premultiplying: half white and half transparent sums to
            // 127.5 in both colour and alpha, and comes out as opaque 255.
            return static_cast<std::uint32_t>(std::clamp(std::lround(c * 255.0f / a), 0L, 255L));
        };
        return 0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
    }
};

// Each source row is first shrunk across into a row of sums, which is then added to the
// destination row with its vertical weight. Rounding to whole colours waits until the end, so it
// happens only once.
StripFrame Scaled(const std::uint32_t* argb, int width, const PixelBox& box, FrameSize size) {
    const std::vector<Taps> across = AreaTaps(box.Width(), size.width);
    const std::vector<Taps> down = AreaTaps(box.Height(), size.height);
    std::vector<Sum> sums(static_cast<std::size_t>(size.width) * size.height);
    std::vector<Sum> row(static_cast<std::size_t>(size.width));
    for (int dy = 0; dy < size.height; ++dy) {
        const Taps& v = down[static_cast<std::size_t>(dy)];
        for (std::size_t k = 0; k < v.weights.size(); ++k) {
            const std::uint32_t* source =
                argb + static_cast<std::size_t>(box.top + v.first + int(k)) * width + box.left;
            for (int dx = 0; dx < size.width; ++dx) {
                const Taps& h = across[static_cast<std::size_t>(dx)];
                Sum& cell = row[static_cast<std::size_t>(dx)];
                cell = Sum{};
                for (std::size_t j = 0; j < h.weights.size(); ++j) cell.Add(source[h.first + int(j)], h.weights[j]);
                sums[static_cast<std::size_t>(dy) * size.width + dx].Add(cell, v.weights[k]);
            }
        }
    }
    StripFrame frame;
    frame.pixels.reserve(sums.size());
    for (const Sum& sum : sums) frame.pixels.push_back(sum.Straight());
    return frame;
}

// The first 16-bit screen colour, from magenta's on, that no kept pixel
// becomes; the first unused exact colour when every one is taken.
std::uint32_t ChooseKey(const std::vector<StripFrame>& frames) {
    // One flag for each 16-bit colour and one for each 24-bit colour. The coarse test comes first,
    // because a key that merely differs in 24 bits could become the same colour as a kept pixel on
    // a 16-bit screen.
    std::vector<bool> near(1 << 16), exact(1 << 24);
    for (const StripFrame& frame : frames)
        for (std::uint32_t pixel : frame.pixels)
            if (Kept(pixel)) {
                near[ScreenColour565(pixel & 0xFFFFFF)] = true;
                exact[pixel & 0xFFFFFF] = true;
            }
    const std::uint32_t magenta = ScreenColour565(kMagentaKey);
    // The mask wraps the search from 0xFFFF round to 0, so all 65,536 values are tried.
    for (std::uint32_t i = 0; i < near.size(); ++i)
        if (const std::uint32_t v = (magenta + i) & 0xFFFF; !near[v]) return FromScreenColour565(v);
    for (std::uint32_t i = 0; i < exact.size(); ++i)
        if (const std::uint32_t c = (kMagentaKey + i) & 0xFFFFFF; !exact[c]) return c;
    return kMagentaKey;  // 150 x 150 x 99 pixels cannot take 2^24 colours
}

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    // Lowest byte first, which also writes a 0xRRGGBB pixel in the blue, green, red order a bitmap
    // needs.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

int ShownMilliseconds(int delayMilliseconds) {
    return delayMilliseconds < kShortestDelay ? kTickMilliseconds : delayMilliseconds;
}

TickPlan PlanTicks(const std::vector<int>& delaysMilliseconds) {
    // Entry i is the time frame i begins, and the extra last entry is the length of the whole
    // loop.
    std::vector<long> starts{0};
    for (int delay : delaysMilliseconds) starts.push_back(starts.back() + ShownMilliseconds(delay));
    const long loop = starts.back();
    TickPlan plan;
    plan.cut = loop > kPlannedMilliseconds;
    // Rounded to the nearest whole tick, with at least one, so a very short loop still shows a
    // frame.
    const long ticks =
        plan.cut ? kMaxCharacterFrames : std::max(1L, (loop + kTickMilliseconds / 2) / kTickMilliseconds);
    // An uncut loop is divided evenly among its ticks: one 2.6 ticks long gets 3 ticks, each
    // standing for a third of it. A cut loop keeps true ticks and loses its end.
    const double step = plan.cut ? kTickMilliseconds : static_cast<double>(loop) / ticks;
    for (long k = 0; k < ticks && !delaysMilliseconds.empty(); ++k) {
        // Samples the middle of the tick, so the frame showing at that moment is chosen.
        const double at = (k + 0.5) * step;
        // With delays of 100 and 300 the starts are 0, 100 and 400: time 50 gives frame 0 and time
        // 150 gives frame 1. Leaving the loop's end out of the search keeps the result from
        // passing the last frame.
        const auto after = std::upper_bound(starts.begin(), starts.end() - 1, static_cast<long>(at));
        plan.frameOfTick.push_back(static_cast<int>(after - starts.begin()) - 1);
    }
    return plan;
}

PixelBox PixelBox::United(const PixelBox& other) const {
    // An empty box is passed over, as its coordinates would otherwise drag the edges: one at 0, 0
    // would pull left and top to zero.
    if (Empty()) return other;
    if (other.Empty()) return *this;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
}

bool Kept(std::uint32_t argb) { return Alpha(argb) >= 128; }

PixelBox VisibleBox(const std::uint32_t* argb, int width, int height) {
    // Begins inside out, so that the first kept pixel sets all four edges. Right and bottom are
    // exclusive: a single pixel at 3, 5 gives 3, 5, 4, 6.
    PixelBox box{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (Kept(argb[static_cast<std::size_t>(y) * width + x]))
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
    return box.Empty() ? PixelBox{} : box;
}

FrameSize FitIntoCharacterBox(const PixelBox& box) {
    // A picture that already fits keeps its size and is never enlarged.
    if (box.Width() <= kCharacterBoxWidth && box.Height() <= kCharacterBoxHeight) return {box.Width(), box.Height()};
    // The smaller ratio is used for both sides, which keeps the proportions and makes both fit.
    const double scale = std::min(static_cast<double>(kCharacterBoxWidth) / box.Width(),
                                  static_cast<double>(kCharacterBoxHeight) / box.Height());
    const auto side = [&](int length, int most) {
        // A very thin picture could round to a side of zero, so at least one pixel is kept.
        return std::clamp(static_cast<int>(std::lround(length * scale)), 1, most);
    };
    return {side(box.Width(), kCharacterBoxWidth), side(box.Height(), kCharacterBoxHeight)};
}

StripFrame MakeStripFrame(const std::uint32_t* argb, int width, const PixelBox& box, FrameSize size) {
    // Without a change of size the pixels are copied exactly; only their alpha is made all or
    // nothing.
    if (size.width != box.Width() || size.height != box.Height()) return Scaled(argb, width, box, size);
    StripFrame frame;
    frame.pixels.reserve(static_cast<std::size_t>(size.width) * size.height);
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const std::uint32_t pixel = argb[static_cast<std::size_t>(y) * width + x];
            frame.pixels.push_back(Kept(pixel) ? pixel | 0xFF000000u : 0);
        }
    return frame;
}

Strip LayOutStrip(const std::vector<StripFrame>& frames, FrameSize size) {
    Strip strip;
    strip.key = ChooseKey(frames);
    // The strip's first pixel must hold the key colour. If the first frame has a kept pixel there,
    // every frame gets a row of key colour on top instead of losing it: 50 x 60 becomes 50 x 61.
    const bool cornerKept = !frames.empty() && !frames.front().pixels.empty() && Kept(frames.front().pixels[0]);
    const int top = cornerKept ? 1 : 0;
    strip.frameWidth = size.width;
    strip.frameHeight = size.height + top;
    strip.frames = static_cast<int>(frames.size());
    const int stripWidth = strip.frameWidth * strip.frames;
    strip.pixels.assign(static_cast<std::size_t>(stripWidth) * strip.frameHeight, strip.key);
    for (int f = 0; f < strip.frames; ++f)
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const std::uint32_t pixel =
                    frames[static_cast<std::size_t>(f)].pixels[static_cast<std::size_t>(y) * size.width + x];
                if (Kept(pixel))
                    strip.pixels[static_cast<std::size_t>(y + top) * stripWidth + f * strip.frameWidth + x] =
                        pixel & 0xFFFFFF;
            }
    if (!strip.pixels.empty()) strip.pixels[0] = strip.key;
    return strip;
}

std::string EncodeBitmap(const Strip& strip) {
    const int width = strip.frameWidth * strip.frames;
    // Bitmap rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and are stored in
    // 16.
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = stride * static_cast<std::uint32_t>(strip.frameHeight);
    std::string file = "BM";
    // The pixels begin after 54 bytes of headers, 14 for the file and 40 for the picture.
    PutLittleEndian(file, 54 + pixelBytes, 4);
    PutLittleEndian(file, 0, 4);
    PutLittleEndian(file, 54, 4);
    PutLittleEndian(file, 40, 4);
    PutLittleEndian(file, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(file, static_cast<std::uint32_t>(strip.frameHeight), 4);  // bottom-up
    PutLittleEndian(file, 1, 2);
    PutLittleEndian(file, 24, 2);
    PutLittleEndian(file, 0, 4);  // uncompressed
    PutLittleEndian(file, pixelBytes, 4);
    for (int field = 0; field < 4; ++field) PutLittleEndian(file, 0, 4);
    // The positive height in the header means that the bottom row comes first, so the rows are
    // written in reverse.
    for (int y = strip.frameHeight - 1; y >= 0; --y) {
        const std::size_t rowStart = file.size();
        for (int x = 0; x < width; ++x) PutLittleEndian(file, strip.pixels[static_cast<std::size_t>(y) * width + x], 3);
        file.append(stride - (file.size() - rowStart), '\0');
    }
    return file;
}
