// The display format: the real screen's depth, read through Qt, or the emulated
// one that tests set.
#include <QGuiApplication>
#include <QScreen>

#include <atomic>

#include "platform/gdi_pixels.h"

namespace platform {
namespace {

std::atomic<int> g_emulatedDepth{0};
std::atomic<int> g_screenDepth{0};

int screenDepth() {
    int depth = g_screenDepth.load();
    if (depth != 0) return depth;
    // Read once the application has a screen; until then assume 32 bits.
    QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    if (screen == nullptr) return 32;
    depth = screen->depth() == 16 ? 16 : screen->depth() == 8 ? 8 : 32;
    g_screenDepth.store(depth);
    return depth;
}

}  // namespace

int DisplayBitsPerPixel() {
    int emulated = g_emulatedDepth.load();
    return emulated != 0 ? emulated : screenDepth();
}

void SetEmulatedDisplayBitsPerPixel(int bitsPerPixel) { g_emulatedDepth.store(bitsPerPixel); }

}  // namespace platform
