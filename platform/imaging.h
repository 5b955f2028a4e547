// Imaging: pictures in today's formats read as frames. It stands in for what
// a Windows program takes from the Windows Imaging Component (decoding GIF,
// WebP and PNG).
//
// Contract:
// - PictureFile::Open reads the regular file at path (a FIFO, a device or a
//   folder is unreadable, and nothing blocks): at most kMaxPictureBytes, an
//   animated or still GIF, WebP or PNG picture, at most kMaxPictureSide
//   pixels a side and kMaxPictureArea pixels in all. It reads the whole file
//   once; the frames are decoded from those bytes, so a file that changes
//   afterwards changes nothing. Before any frame is decoded, the file's own
//   headers are walked: a file that ends inside a block is truncated, one
//   whose blocks cannot be what they claim (a PNG chunk's checksum among
//   them) is corrupt, and the canvas and the frames' times come from there
//   (FrameDelays, one for each frame; an animated PNG is read as its
//   default picture alone, which AnimatedPng tells). Qt's image readers'
//   own warnings are not printed.
// - ForEachFrame decodes the frames in order, each the whole picture as the
//   animation shows it at that moment, as ARGB words (0xAARRGGBB, alpha not
//   premultiplied), row by row, with the time the file gives it in
//   milliseconds (0 when it gives none); it stops early when the callback says
//   false. It can be called again and decodes afresh. A frame that cannot be
//   decoded ends it with PictureStatus::Corrupt; a picture without any frame
//   is corrupt too, and so is one whose decoder gives more frames than
//   FrameDelays lists or a frame larger than the canvas (it read the blocks
//   otherwise than the headers' walk did): that frame is not handed on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr std::size_t kMaxPictureBytes = 64u << 20;
constexpr int kMaxPictureSide = 16384;
// 192 MiB as ARGB: a 48-megapixel photograph, far past any character.
constexpr long long kMaxPictureArea = 48LL << 20;

enum class PictureStatus {
    Ok,
    Unreadable,    // missing, not a regular file, or unreadable
    EmptyFile,     // no bytes at all
    TooBig,        // more than kMaxPictureBytes
    Unsupported,   // not a GIF, WebP or PNG picture
    NoWebPReader,  // a WebP picture, but the system has no reader for it
    Truncated,     // the file ends inside a block
    TooLarge,      // more than kMaxPictureSide pixels a side, or kMaxPictureArea in all
    Corrupt,       // a frame cannot be decoded
};

struct PictureFrame {
    int width;
    int height;
    const std::uint32_t* argb;
    int delayMilliseconds;
};

class PictureFile {
public:
    PictureStatus Open(const char* path);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::vector<int>& FrameDelays() const { return m_delays; }
    bool AnimatedPng() const { return m_animatedPng; }
    PictureStatus ForEachFrame(const std::function<bool(const PictureFrame&)>& frame) const;

private:
    std::string m_bytes;
    int m_width = 0;
    int m_height = 0;
    std::vector<int> m_delays;
    bool m_animatedPng = false;
};
