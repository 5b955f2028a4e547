// Fuzzes the making of a character from a picture file: the file's checks and
// Qt's decoding through PictureFile, then the strip rules over two readings,
// as the maker reads it, and the bitmap that comes out, read back by the
// bitmap decoder the catalogue's loader uses. (The maker itself also names,
// searches and writes files, which would make every input a disk write.)
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "clock/character_maker.h"
#include "clock/character_strip.h"
#include "platform/gdi/bitmap_file.h"
#include "platform/imaging.h"
#include "platform/imaging/picture_outline.h"

namespace {

// Far below the maker's own limit, so that no input takes seconds: the
// picture's whole canvas for every frame its headers list, which bounds what
// both readings decode.
constexpr long long kFuzzDecodedPixels = 1LL << 20;
static_assert(kFuzzDecodedPixels < kMaxDecodedPixels);

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

// The input as a regular file that lives in memory, opened by its path.
class InputFile {
public:
    InputFile() : m_fd(::memfd_create("picture", MFD_CLOEXEC)), m_path("/proc/self/fd/" + std::to_string(m_fd)) {}
    const char* Hold(const std::uint8_t* data, std::size_t size) {
        Require(::ftruncate(m_fd, 0) == 0 && ::pwrite(m_fd, data, size, 0) == static_cast<ssize_t>(size));
        return m_path.c_str();
    }

private:
    int m_fd;
    std::string m_path;
};

// What the first reading found of every frame.
struct Reading {
    std::vector<int> delays;
    std::vector<PixelBox> boxes;
};

// The first reading, which also checks that the frames are what the headers said.
bool ReadFrames(const PictureFile& picture, Reading& reading) {
    const std::size_t listed = picture.FrameDelays().size();
    const PictureStatus status = picture.ForEachFrame([&](const PictureFrame& frame) {
        Require(frame.width > 0 && frame.height > 0 && frame.width <= picture.Width() &&
                frame.height <= picture.Height() && reading.delays.size() < listed && frame.delayMilliseconds >= 0);
        const PixelBox box = VisibleBox(frame.argb, frame.width, frame.height);
        Require(box.Empty() ||
                (box.left >= 0 && box.top >= 0 && box.right <= frame.width && box.bottom <= frame.height));
        reading.delays.push_back(frame.delayMilliseconds);
        reading.boxes.push_back(box);
        return true;
    });
    Require(status == PictureStatus::Ok || status == PictureStatus::Corrupt);
    return status == PictureStatus::Ok;
}

PixelBox ShownBox(const TickPlan& plan, const Reading& reading) {
    Require(!plan.frameOfTick.empty() && plan.frameOfTick.size() <= kMaxCharacterFrames &&
            std::is_sorted(plan.frameOfTick.begin(), plan.frameOfTick.end()));
    PixelBox box;
    for (int frame : plan.frameOfTick) {
        Require(frame >= 0 && static_cast<std::size_t>(frame) < reading.delays.size());
        box = box.United(reading.boxes[static_cast<std::size_t>(frame)]);
    }
    return box;
}

// The second reading: the frames the ticks show, cropped and fitted.
std::vector<StripFrame> MakeFrames(const PictureFile& picture, const TickPlan& plan, const PixelBox& box,
                                   FrameSize size) {
    std::map<int, StripFrame> made;
    int index = 0;
    picture.ForEachFrame([&](const PictureFrame& frame) {
        if (std::binary_search(plan.frameOfTick.begin(), plan.frameOfTick.end(), index)) {
            StripFrame& strip = made[index] = MakeStripFrame(frame.argb, frame.width, box, size);
            Require(strip.pixels.size() == static_cast<std::size_t>(size.width) * size.height);
            for (std::uint32_t pixel : strip.pixels) Require(pixel == 0 || pixel >> 24 == 0xFF);
        }
        return ++index <= plan.frameOfTick.back();
    });
    std::vector<StripFrame> frames;
    for (int frame : plan.frameOfTick) frames.push_back(made.at(frame));  // the file is read from the same bytes
    return frames;
}

std::uint32_t ScreenColour(std::uint32_t rgb) { return (rgb >> 8 & 0xF800) | (rgb >> 5 & 0x07E0) | (rgb >> 3 & 0x1F); }

// The strip keeps every kept pixel in its own colour and the key in its
// top-left corner; the key is on no kept pixel's 16-bit screen colour unless
// kept pixels take every one.
void CheckStrip(const Strip& strip, const std::vector<StripFrame>& frames, FrameSize size) {
    const int top = strip.frameHeight - size.height;
    Require(strip.frameWidth == size.width && (top == 0 || top == 1) &&
            strip.frames == static_cast<int>(frames.size()) && !strip.pixels.empty() && strip.pixels[0] == strip.key);
    const std::size_t stripWidth = static_cast<std::size_t>(strip.frameWidth) * strip.frames;
    Require(strip.pixels.size() == stripWidth * strip.frameHeight);
    std::vector<bool> screenColours(1 << 16);
    bool onKey = false;
    for (std::size_t f = 0; f < frames.size(); ++f)
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const std::uint32_t pixel = frames[f].pixels[static_cast<std::size_t>(y) * size.width + x];
                const std::uint32_t shown = strip.pixels[(y + top) * stripWidth + f * size.width + x];
                Require(pixel == 0 ? shown == strip.key : shown == (pixel & 0xFFFFFF));
                if (pixel == 0) continue;
                screenColours[ScreenColour(shown)] = true;
                onKey = onKey || ScreenColour(shown) == ScreenColour(strip.key);
                Require(shown != strip.key);
            }
    Require(!onKey || std::all_of(screenColours.begin(), screenColours.end(), [](bool used) { return used; }));
}

// The bitmap as the catalogue's loader decodes it: the strip's pixels, row by row.
void CheckBitmap(const Strip& strip) {
    const std::string file = EncodeBitmap(strip);
    const auto bitmap = platform::DecodeBitmapFile(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    Require(bitmap && bitmap->bitsPerPixel == 24 && bitmap->width == strip.frameWidth * strip.frames &&
            bitmap->height == strip.frameHeight);
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x) {
            const std::uint8_t* bgr = &bitmap->pixels[static_cast<std::size_t>(y) * bitmap->stride + 3 * x];
            const std::uint32_t rgb = std::uint32_t{bgr[2]} << 16 | bgr[1] << 8 | bgr[0];
            Require(rgb == strip.pixels[static_cast<std::size_t>(y) * bitmap->width + x]);
        }
}

// What the headers promised of an opened picture, as the outline tells it.
void CheckOpened(const PictureFile& picture, const std::uint8_t* data, std::size_t size) {
    const PictureOutline outline = OutlinePicture(std::string(reinterpret_cast<const char*>(data), size));
    Require(!outline.truncated && !outline.damaged && outline.width == picture.Width() &&
            outline.height == picture.Height() && outline.delaysMilliseconds == picture.FrameDelays() &&
            outline.animatedPng == picture.AnimatedPng());
    Require(picture.Width() <= kMaxPictureSide && picture.Height() <= kMaxPictureSide &&
            static_cast<long long>(picture.Width()) * picture.Height() <= kMaxPictureArea &&
            !picture.FrameDelays().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static InputFile input;
    PictureFile picture;
    if (picture.Open(input.Hold(data, size)) != PictureStatus::Ok) return 0;
    CheckOpened(picture, data, size);
    const long long canvas = static_cast<long long>(picture.Width()) * picture.Height();
    if (canvas * static_cast<long long>(picture.FrameDelays().size()) > kFuzzDecodedPixels) return 0;

    Reading reading;
    if (!ReadFrames(picture, reading)) return 0;
    const TickPlan plan = PlanTicks(reading.delays);
    const PixelBox box = ShownBox(plan, reading);
    if (box.Empty()) return 0;  // nothing to see: refused
    const FrameSize fitted = FitIntoCharacterBox(box);
    Require(fitted.width >= 1 && fitted.height >= 1 && fitted.width <= std::min(box.Width(), kCharacterBoxWidth) &&
            fitted.height <= std::min(box.Height(), kCharacterBoxHeight));
    const std::vector<StripFrame> frames = MakeFrames(picture, plan, box, fitted);
    const Strip strip = LayOutStrip(frames, fitted);
    CheckStrip(strip, frames, fitted);
    CheckBitmap(strip);
    return 0;
}
