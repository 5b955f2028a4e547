// A picture file's bytes, checked before anything is decoded; the decoding is
// the native side's.
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/imaging.h"
#include "platform/imaging/picture_outline.h"
#include "platform/kernel/outside_file.h"
#include "platform/native/native.h"
#include "platform/testing/faults.h"

namespace native = platform::native;

namespace {

// What the headers alone tell; Ok when the decoders may be asked.
PictureStatus Judge(const PictureOutline& outline) {
    if (outline.format == PictureFormat::Unknown) return PictureStatus::Unsupported;
    if (outline.truncated) return PictureStatus::Truncated;
    if (outline.damaged || outline.delaysMilliseconds.empty()) return PictureStatus::Corrupt;
    if (outline.width > kMaxPictureSide || outline.height > kMaxPictureSide ||
        outline.width * outline.height > kMaxPictureArea)
        return PictureStatus::TooLarge;
    return PictureStatus::Ok;
}

}  // namespace

PictureStatus PictureFile::Open(const char* path) {
    m_bytes.clear();
    m_width = m_height = 0;
    m_delays.clear();
    m_animatedPng = false;
    std::int64_t size = 0;
    const int fd = path ? platform::OpenRegularFile(path, size) : -1;
    if (fd < 0) return PictureStatus::Unreadable;
    ::close(fd);
    if (static_cast<std::uint64_t>(size) > kMaxPictureBytes) return PictureStatus::TooBig;
    auto bytes = platform::ReadRegularFile(path, kMaxPictureBytes);
    if (!bytes) return PictureStatus::Unreadable;
    if (bytes->empty()) return PictureStatus::EmptyFile;
    PictureOutline outline = OutlinePicture(*bytes);
    if (const PictureStatus status = Judge(outline); status != PictureStatus::Ok) return status;
    switch (native::ProbePicture(*bytes)) {
    case native::PictureKind::Unknown: return PictureStatus::Corrupt;  // our headers, but not Qt's reader
    case native::PictureKind::WebPWithoutReader: return PictureStatus::NoWebPReader;
    default: break;
    }
    m_bytes = std::move(*bytes);
    m_width = static_cast<int>(outline.width);
    m_height = static_cast<int>(outline.height);
    m_delays = std::move(outline.delaysMilliseconds);
    m_animatedPng = outline.animatedPng;
    return PictureStatus::Ok;
}

PictureStatus PictureFile::ForEachFrame(const std::function<bool(const PictureFrame&)>& frame) const {
    if (m_bytes.empty()) return PictureStatus::Unreadable;
    bool tooLarge = false;
    bool unpromised = false;
    std::size_t frames = 0;
    const bool decoded =
        native::DecodePictureFrames(m_bytes, [&](const std::uint32_t* argb, int width, int height, int delay) {
            // A header may understate what its frames hold.
            tooLarge = width > kMaxPictureSide || height > kMaxPictureSide ||
                       static_cast<long long>(width) * height > kMaxPictureArea;
            // The decoder may read the blocks otherwise than the walk over the
            // headers did: it gets no further than they promised.
            unpromised = ++frames > m_delays.size() || width > m_width || height > m_height;
            if (const int slower = platform::faults::PictureFrameDelayMilliseconds(); slower > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(slower));
            return !tooLarge && !unpromised && frame(PictureFrame{width, height, argb, delay});
        });
    if (tooLarge) return PictureStatus::TooLarge;
    return decoded && !unpromised ? PictureStatus::Ok : PictureStatus::Corrupt;
}
