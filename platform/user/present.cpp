#include "platform/user/present.h"

#include "platform/user/region.h"
#include "platform/user/window_internal.h"

namespace platform {

void PresentToWindow(HWND window, int x, int y, const std::uint32_t* xrgb, int width, int height, int strideInPixels) {
    if (!window) return;
    RECT rect;
    GetWindowRect(window, &rect);
    window->native->StorePicture(SIZE{rect.right - rect.left, rect.bottom - rect.top}, x, y, xrgb, width, height,
                                 strideInPixels);
    // The region belongs to the user-interface thread, but the clock sets it
    // once, before the animation starts.
    static const std::vector<RegionSpan> kNoClip;
    const std::vector<RegionSpan>& clip = window->region ? window->region->spans : kNoClip;
    if (!native::PresentShared(window->native->NativeId(), x, y, xrgb, width, height, strideInPixels, clip))
        window->native->RequestRepaint();
}

}  // namespace platform
