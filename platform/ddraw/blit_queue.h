// The blits asked of a surface since it was last read, kept to be done
// together. A keyed blit leaves each pixel as the last blit that covers it with
// a colour of its own: doing the same blits twice gives what doing them once
// gave, so a frame made of the same blits as the one before, save a few, is
// drawn again only where those few lie, and the frames of a window nobody
// sees pile up no further than their distinct blits.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ddraw/rects.h"
#include "platform/win_types.h"

namespace platform::ddraw {

struct KeptBlit {
    const void* source;
    // Tells the source's content apart from any it had before or will have.
    std::uint64_t sourceVersion;
    std::optional<DWORD> key;
    RECT from;
    POINT to;

    RECT Target() const;
    bool operator==(const KeptBlit& other) const;
};

// The part where two blocks of one size of a source differ, relative to their
// top left corners; empty where they are alike.
using Difference = std::function<RECT(const void* source, const RECT& a, const RECT& b)>;

class BlitQueue {
public:
    // A blit done again later leaves nothing of its own: the earlier one goes.
    void Add(const KeptBlit& blit);
    bool Empty() const { return m_pending.empty(); }
    bool Reads(const void* surface) const;
    const std::vector<KeptBlit>& Pending() const { return m_pending; }
    // The bounds of what the pending blits change on a surface that holds the
    // last frame: the targets of the blits that differ from that frame's, and
    // of a blit that takes another block of the same source to the same place
    // (a sprite's next frame) only the part where the two blocks differ.
    RECT Changed(const Difference& difference);
    // The pending blits are done: they are the last frame now.
    void Done();
    // The surface changed by other means: its next frame is drawn whole.
    void Forget();

private:
    struct KnownDifference {
        const void* source;
        std::uint64_t sourceVersion;
        RECT a, b, part;
    };
    RECT partThatDiffers(const KeptBlit& now, const KeptBlit& before, const Difference& difference);

    std::vector<KeptBlit> m_pending;
    std::vector<KeptBlit> m_lastFrame;
    bool m_lastFrameHolds = false;
    // A sprite's frames follow one another in a cycle: each pair is compared
    // once for each content of its source.
    std::vector<KnownDifference> m_known;
};

}  // namespace platform::ddraw
