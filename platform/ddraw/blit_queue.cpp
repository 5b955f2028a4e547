#include "platform/ddraw/blit_queue.h"

#include <algorithm>

namespace platform::ddraw {

RECT KeptBlit::Target() const {
    return RECT{to.x, to.y, to.x + (from.right - from.left), to.y + (from.bottom - from.top)};
}

bool KeptBlit::operator==(const KeptBlit& o) const {
    return source == o.source && sourceVersion == o.sourceVersion && key == o.key && SameRect(from, o.from) &&
           to.x == o.to.x && to.y == o.to.y;
}

void BlitQueue::Add(const KeptBlit& blit) {
    std::erase(m_pending, blit);
    m_pending.push_back(blit);
}

bool BlitQueue::Reads(const void* surface) const {
    return std::any_of(m_pending.begin(), m_pending.end(), [&](const KeptBlit& b) { return b.source == surface; });
}

RECT BlitQueue::Changed() const {
    RECT changed{0, 0, 0, 0};
    const std::size_t count = std::max(m_pending.size(), m_lastFrame.size());
    for (std::size_t i = 0; i < count; ++i) {
        const KeptBlit* now = i < m_pending.size() ? &m_pending[i] : nullptr;
        const KeptBlit* before = m_lastFrameHolds && i < m_lastFrame.size() ? &m_lastFrame[i] : nullptr;
        if (now && before && *now == *before) continue;
        if (now) changed = Union(changed, now->Target());
        if (before) changed = Union(changed, before->Target());
    }
    return changed;
}

void BlitQueue::Done() {
    m_lastFrame.swap(m_pending);
    m_pending.clear();
    m_lastFrameHolds = true;
}

void BlitQueue::Forget() {
    m_lastFrame.clear();
    m_lastFrameHolds = false;
}

}  // namespace platform::ddraw
