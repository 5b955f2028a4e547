// Two pictures of one window written in turn, for a display that reads a
// picture some time after it was put: the page written is never the one put
// last, and it holds the whole last frame but for the block about to be
// written, so that a put of any part of it shows the current picture. Plain
// bookkeeping and copies, in pixels of the pictures.
#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>

namespace platform::native {

class PageTurn {
public:
    // Two pictures of this size, rows strideInPixels apart; the first is
    // written first, and the second takes in all of it.
    void Reset(std::uint32_t* first, std::uint32_t* second, int strideInPixels, QSize size);
    // The page to write the next frame into; the frame writes the block whole.
    std::uint32_t* NextFrame(const QRect& block);
    // The page written last has been put.
    void Put() { m_putSinceTurn = true; }
    // 0 or 1: the page written last, the one a put shows.
    int Writing() const { return m_writing; }

private:
    struct Page {
        std::uint32_t* pixels = nullptr;
        QRect behind;  // where it lacks what the other page holds
    };
    void catchUp(Page& page, const Page& from) const;

    Page m_pages[2];
    int m_stride = 0;
    int m_writing = 0;
    bool m_putSinceTurn = false;
};

}  // namespace platform::native
