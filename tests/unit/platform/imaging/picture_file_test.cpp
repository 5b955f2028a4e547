// Pictures read as frames: the decoders are held to what the file's own
// headers promised before anything was decoded.
#include <gtest/gtest.h>

#include <string>

#include "platform/imaging.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/working_directory.h"

namespace {

// Found by the character fuzz target: Qt's reader takes a graphic control
// extension of no bytes for one of four and reads the bytes after it otherwise
// than the headers' walk did, into a frame taller than the canvas.
const std::string kGifWithTallerFrame(
    "GIF89a\x28\x04\x00\x00\x44\x01\x00\x21\xf9\x00\x2c\x00\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x00\x00\x01\x00"
    "\x02\x44\x01\x00\x3b\x00\x00\x00\x00\x02\x44\x01\x00\x01\x00\x02\x44\x01\x00\x3b\x00\x00\x00\x00\x02\x44\x01\x00"
    "\x00\x00\x2c\x00\x00\x00\x01\x00\x02\x44\x01\x00\x00\x00",
    74);

TEST(PictureFile, DecodesNoFrameBeyondWhatItsHeadersPromised) {
    test_support::WorkingDirectory cwd;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"frames hidden in a frame's pixels", fixtures::GifHidingFrames(40, 30, 30)},
        {"a frame taller than the canvas", kGifWithTallerFrame},
    };
    for (const auto& c : cases) {
        cwd.writeFile("picture.gif", c.bytes);
        PictureFile picture;
        ASSERT_EQ(picture.Open(cwd.path("picture.gif").c_str()), PictureStatus::Ok) << c.what;
        std::size_t frames = 0;
        const PictureStatus status = picture.ForEachFrame([&](const PictureFrame& frame) {
            ++frames;
            EXPECT_LE(frame.width, picture.Width()) << c.what;
            EXPECT_LE(frame.height, picture.Height()) << c.what;
            return true;
        });
        EXPECT_LE(frames, picture.FrameDelays().size()) << c.what;
        EXPECT_EQ(status, PictureStatus::Corrupt) << c.what;
    }
}

}  // namespace
