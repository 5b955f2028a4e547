// A window's picture in memory shared with the X server (MIT-SHM), on a
// connection of our own: the picture is written there and the server reads it
// from there, so a frame reaches the screen without a copy and without the
// user-interface thread. Inside platform/native/ only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/native/native.h"

namespace platform::native {

// Any thread; one thread at a time for each picture.
class SharedPicture {
public:
    SharedPicture();
    ~SharedPicture();
    SharedPicture(const SharedPicture&) = delete;
    SharedPicture& operator=(const SharedPicture&) = delete;

    // Room for a width x height picture of XRGB pixels, valid until the next
    // Resize or Free; null where shared memory cannot serve (not X11, no
    // MIT-SHM, a display of another format). The pixels start undefined.
    std::uint32_t* Resize(int width, int height);
    int StrideInPixels() const;
    void Free();

    // Waits until the server has read what was put last, so that the pixels
    // may be written again. Rarely waits: a frame later the server is done.
    void FinishPut();
    // Puts the block at x, y of the X11 window, clipped to the spans (none:
    // unclipped). False when the window refused it (gone, or of another
    // depth): the picture must be shown some other way from then on.
    bool Put(unsigned long window, int x, int y, int width, int height, const std::vector<RegionSpan>& clip);
    // False while nobody can see the window: unmapped (another desktop,
    // minimised), fully covered, or hidden by the window manager. Reads what
    // the server has said since the last call, never waits; out of sight, it
    // reads the socket once a second, or at once after LookAgain.
    bool Seen(unsigned long window);
    // The window may be in sight again (an expose). Any thread.
    void LookAgain();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform::native
