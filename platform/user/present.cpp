#include "platform/user/present.h"

#include "platform/user/window_internal.h"

namespace platform {

std::uint64_t PresentToWindow(HWND window, int x, int y, const std::uint32_t* xrgb, int width, int height,
                              int strideInPixels) {
    if (!window) return 0;
    RECT rect;
    GetWindowRect(window, &rect);
    window->native->Present(SIZE{rect.right - rect.left, rect.bottom - rect.top}, x, y, xrgb, width, height,
                            strideInPixels);
    return window->NotePictureWrite();
}

std::uint64_t PictureWrites(HWND window) { return window ? window->pictureWrites.load() : 0; }

}  // namespace platform

std::uint64_t HWND__::NotePictureWrite() {
    static std::atomic<std::uint64_t> writes{0};
    return pictureWrites = ++writes;
}
