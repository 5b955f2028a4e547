// A window's picture in memory shared with the X server (MIT-SHM), on a
// connection of our own: the picture is written there and the server reads it
// from there, so a frame reaches the screen without a copy and without the
// user-interface thread. Where the window is seen is read from the same
// connection: the server's visibility and map events, and
// _NET_WM_STATE_HIDDEN.
#pragma once

#include <memory>

#include "platform/native/backend.h"

namespace platform::native::x11 {

class SharedPicture final : public ScreenPicture {
public:
    // With alpha, for a window of 32 bits with alpha, as a compositing manager
    // shows it.
    explicit SharedPicture(bool alpha);
    ~SharedPicture() override;
    SharedPicture(const SharedPicture&) = delete;
    SharedPicture& operator=(const SharedPicture&) = delete;

    // Null also without MIT-SHM or on a display of another format.
    std::uint32_t* Resize(int width, int height) override;
    int StrideInPixels() const override;
    void Free() override;
    std::uint32_t* NextFrame(int x, int y, int width, int height) override;
    // False when the window is gone or of another depth.
    bool Put(unsigned long window, int x, int y, int width, int height, const std::vector<RegionSpan>& clip) override;
    // False while the window is unmapped (another desktop, minimised), fully
    // covered, or hidden by the window manager. Reads what the server has
    // said since the last call; it reads the socket once a second, or at once
    // after LookAgain.
    bool Seen(unsigned long window) override;
    void LookAgain() override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform::native::x11
