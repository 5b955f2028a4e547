// The display format: the real screen's depth, or the emulated one that tests set.
#include <atomic>

#include "platform/gdi/pixels.h"
#include "platform/native/native.h"

namespace platform {
namespace {

std::atomic<int> g_emulatedDepth{0};
std::atomic<int> g_screenDepth{0};

// Read once the application has a screen; until then assume 32 bits.
int screenDepth() {
    int depth = g_screenDepth.load();
    if (depth != 0) return depth;
    if (!native::ApplicationRunning()) return 32;
    depth = native::ScreenDepth();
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
