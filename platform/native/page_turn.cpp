#include "platform/native/page_turn.h"

#include <cstring>

namespace platform::native {

void PageTurn::Reset(std::uint32_t* first, std::uint32_t* second, int strideInPixels, QSize size) {
    m_pages[0] = Page{first, QRect()};
    m_pages[1] = Page{second, QRect(QPoint(0, 0), size)};
    m_stride = strideInPixels;
    m_writing = 0;
    m_putSinceTurn = false;
}

// Once the page written has been put, the display may be reading it: the other
// one is taken, a frame after its own put. What it lacks is copied in, unless
// the frame writes all of it anyway.
std::uint32_t* PageTurn::NextFrame(const QRect& block) {
    if (m_putSinceTurn) {
        Page& next = m_pages[1 - m_writing];
        if (!block.contains(next.behind)) catchUp(next, m_pages[m_writing]);
        next.behind = QRect();
        m_writing = 1 - m_writing;
        m_putSinceTurn = false;
    }
    Page& other = m_pages[1 - m_writing];
    other.behind = other.behind.united(block);
    return m_pages[m_writing].pixels;
}

void PageTurn::catchUp(Page& page, const Page& from) const {
    const QRect& r = page.behind;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * m_stride + r.left();
        std::memcpy(page.pixels + at, from.pixels + at, static_cast<std::size_t>(r.width()) * 4);
    }
}

}  // namespace platform::native
