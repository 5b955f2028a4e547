/*
 * Puts pixel blocks into a window and numbers the writes to its picture. PresentToWindow hands the
 * block and the window's stored size to the native window, then returns the new write number.
 * RefreshPicture calls the function set by SetPictureRefresher, or does nothing while there is
 * none.
 */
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

namespace {
std::atomic<void (*)(HWND)> g_refresher{nullptr};
}  // namespace

bool WindowSeen(HWND window) { return !window || window->native->Seen(); }

void SetPictureRefresher(void (*refresh)(HWND window)) { g_refresher = refresh; }

void RefreshPicture(HWND window) {
    if (auto refresh = g_refresher.load()) refresh(window);
}

std::uint64_t PictureWrites(HWND window) { return window ? window->pictureWrites.load() : 0; }

}  // namespace platform

std::uint64_t HWND__::NotePictureWrite() {
    static std::atomic<std::uint64_t> writes{0};
    // One counter serves all windows, so a number is given out once: writes to A, B, A leave 3 on
    // A and 2 on B.
    return pictureWrites = ++writes;
}
