// A picture file's bytes, checked before anything is decoded; the decoding is
// the native side's.
#include <unistd.h>

#include "platform/imaging.h"
#include "platform/kernel/outside_file.h"
#include "platform/native/native.h"

namespace native = platform::native;

// Every early return leaves the object empty, as the old picture is dropped first and the fields
// are filled only after the last check.
PictureStatus PictureFile::Open(const char* path) {
    m_bytes.clear();
    m_width = m_height = 0;
    std::int64_t size = 0;
    const int fd = path ? platform::OpenRegularFile(path, size) : -1;
    if (fd < 0) return PictureStatus::Unreadable;
    ::close(fd);
    // Comparing the size before reading keeps an oversized file out of memory and gives it a
    // status of its own.
    if (static_cast<std::uint64_t>(size) > kMaxPictureBytes) return PictureStatus::TooBig;
    auto bytes = platform::ReadRegularFile(path, kMaxPictureBytes);
    if (!bytes) return PictureStatus::Unreadable;
    if (bytes->empty()) return PictureStatus::EmptyFile;
    int width = 0, height = 0;
    switch (native::ProbePicture(*bytes, &width, &height)) {
    case native::PictureKind::Unknown: return PictureStatus::Unsupported;
    case native::PictureKind::WebPWithoutReader: return PictureStatus::NoWebPReader;
    default: break;
    }
    if (width > kMaxPictureSide || height > kMaxPictureSide) return PictureStatus::TooLarge;
    m_bytes = std::move(*bytes);
    m_width = width;
    m_height = height;
    return PictureStatus::Ok;
}

PictureStatus PictureFile::ForEachFrame(const std::function<bool(const PictureFrame&)>& frame) const {
    // The bytes are empty unless the last Open succeeded, so this also covers a call before any
    // Open.
    if (m_bytes.empty()) return PictureStatus::Unreadable;
    bool tooLarge = false;
    const bool decoded =
        native::DecodePictureFrames(m_bytes, [&](const std::uint32_t* argb, int width, int height, int delay) {
            // A header may understate what its frames hold.
            tooLarge = width > kMaxPictureSide || height > kMaxPictureSide;
            // Returning false stops the decoder, so the caller's callback is not given an
            // oversized frame.
            return !tooLarge && frame(PictureFrame{width, height, argb, delay});
        });
    // Checked before the decoder's result, so an oversized frame is reported as TooLarge whatever
    // the decoder returns for a run stopped early.
    if (tooLarge) return PictureStatus::TooLarge;
    return decoded ? PictureStatus::Ok : PictureStatus::Corrupt;
}
