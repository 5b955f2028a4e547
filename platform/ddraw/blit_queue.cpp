/*
 * Works out how little of a surface has to be drawn again when one frame of blits follows another.
 * Add gathers blits in call order; Changed sets them beside the last frame's, position by
 * position, and returns the bounds of what differs. Done then makes the pending blits the last
 * frame, so it must come after they are drawn. Forget breaks that chain once the surface no longer
 * holds that frame.
 */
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
    // The repeat goes to the end rather than to the earlier one's place, since it has to cover
    // what was blitted in between.
    std::erase(m_pending, blit);
    m_pending.push_back(blit);
}

bool BlitQueue::Reads(const void* surface) const {
    return std::any_of(m_pending.begin(), m_pending.end(), [&](const KeptBlit& b) { return b.source == surface; });
}

namespace {

constexpr std::size_t kKnownDifferences = 32;

// Blocks of the same size of one content of one source, keyed alike, to one place.
bool OtherBlockToTheSamePlace(const KeptBlit& a, const KeptBlit& b) {
    // The versions must match because the comparison reads the source's present pixels, where only
    // one content is to be found.
    return a.source == b.source && a.sourceVersion == b.sourceVersion && a.key == b.key && a.to.x == b.to.x &&
           a.to.y == b.to.y && a.from.right - a.from.left == b.from.right - b.from.left &&
           a.from.bottom - a.from.top == b.from.bottom - b.from.top;
}

}  // namespace

RECT BlitQueue::Changed(const Difference& difference) {
    RECT changed{0, 0, 0, 0};
    const std::size_t count = std::max(m_pending.size(), m_lastFrame.size());
    for (std::size_t i = 0; i < count; ++i) {
        const KeptBlit* now = i < m_pending.size() ? &m_pending[i] : nullptr;
        const KeptBlit* before = m_lastFrameHolds && i < m_lastFrame.size() ? &m_lastFrame[i] : nullptr;
        if (now && before && *now == *before) continue;
        if (now && before && OtherBlockToTheSamePlace(*now, *before)) {
            changed = Union(changed, partThatDiffers(*now, *before, difference));
            continue;
        }
        if (now) changed = Union(changed, now->Target());
        // What the last frame drew here has to be covered again, even if no blit stands in this
        // position now.
        if (before) changed = Union(changed, before->Target());
    }
    return changed;
}

// In the target. A version is never given twice, so a part once known holds.
RECT BlitQueue::partThatDiffers(const KeptBlit& now, const KeptBlit& before, const Difference& difference) {
    const auto known = std::find_if(m_known.begin(), m_known.end(), [&](const KnownDifference& k) {
        // The part is the same whichever block comes first, so a pair is found in either order.
        return k.source == now.source && k.sourceVersion == now.sourceVersion &&
               ((SameRect(k.a, now.from) && SameRect(k.b, before.from)) ||
                (SameRect(k.a, before.from) && SameRect(k.b, now.from)));
    });
    RECT part;
    if (known != m_known.end()) {
        part = known->part;
    } else {
        part = difference(now.source, now.from, before.from);
        if (m_known.size() == kKnownDifferences) m_known.erase(m_known.begin());
        m_known.push_back({now.source, now.sourceVersion, now.from, before.from, part});
    }
    if (IsEmpty(part)) return RECT{0, 0, 0, 0};
    // With to at (100, 50), a part {2, 3, 10, 12} becomes {102, 53, 110, 62}.
    return RECT{now.to.x + part.left, now.to.y + part.top, now.to.x + part.right, now.to.y + part.bottom};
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
