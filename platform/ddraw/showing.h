// A surface's pixels shown in a window: after the first time only what changed
// since, as long as the window's picture still holds what the surface showed
// there and the surface shows the same block at the same place.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gdi/pixels.h"
#include "platform/win_types.h"

namespace platform::ddraw {

class Showing {
public:
    // The surface's pixels changed within the rectangle.
    void Changed(const RECT& rect);
    // Shows the block `source` of the pixels in the window, moved by x, y into
    // the window's coordinates (the block already lies within the window).
    void Show(HWND window, const PixelBuffer& pixels, const RECT& source, LONG x, LONG y);
    bool ShownIn(HWND window) const { return m_last && m_last->window == window; }
    // Shows what changed since where it was shown last, or all of it where
    // something else wrote the window's picture meanwhile.
    void ShowAgain(const PixelBuffer& pixels);

private:
    struct Place {
        HWND window;
        RECT source;
        LONG x, y;
        std::uint64_t pictureWrites;
        bool operator==(const Place& other) const;
    };
    std::optional<Place> m_last;
    RECT m_changed{0, 0, 0, 0};
    std::vector<std::uint32_t> m_scratch;
};

}  // namespace platform::ddraw
