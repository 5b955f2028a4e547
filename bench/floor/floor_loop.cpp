/*
 * Shows two alternating pictures in an X11 window through shared memory, or merely sleeps, until
 * the process is killed. Run picks one of the two loops, and both wait 100 ms a turn so that their
 * costs can be compared.
 */
#include "floor_loop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace floor_loop {

namespace {

constexpr int kSize = 150;

[[noreturn]] void sleepForever() {
    for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

int putForever() {
    Display* display = XOpenDisplay(nullptr);
    // The null test comes first, so the extension is not asked for without a display.
    if (!display || !XShmQueryExtension(display)) {
        std::fputs("floor: needs an X display with MIT-SHM\n", stderr);
        return 1;
    }
    const int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kSize, kSize, 0, 0, 0);
    XMapWindow(display, window);
    GC gc = XCreateGC(display, window, 0, nullptr);

    XShmSegmentInfo segment{};
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                                    nullptr, &segment, kSize, kSize);
    // The image is made without data because its bytes_per_line sets the segment's size: at 32
    // bits a pixel, 600 bytes a row and 90,000 in all.
    segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * kSize, IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    XShmAttach(display, &segment);
    // Waits until the server has handled the attach; the segment is marked for removal next, and
    // the server must hold it by then. The mark frees the memory once the last user detaches, even
    // when the process is killed.
    XSync(display, False);
    shmctl(segment.shmid, IPC_RMID, nullptr);

    // Two pictures made once; each frame copies one in, so that the picture
    // changes as the clock's does at the least cost of a copy.
    const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * kSize;
    std::vector<char> pictures[2] = {std::vector<char>(bytes, 0x20), std::vector<char>(bytes, 0x60)};
    for (unsigned frame = 0;; ++frame) {
        std::memcpy(image->data, pictures[frame % 2].data(), bytes);
        XShmPutImage(display, window, gc, image, 0, 0, 0, 0, kSize, kSize, False);
        XFlush(display);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

}  // namespace

void Run(bool sleepOnly) {
    if (sleepOnly) sleepForever();
    // putForever returns only when it cannot start, and its 1 becomes the exit status.
    std::exit(putForever());
}

bool Asked(int argc, char** argv, const char* word) {
    // Starts at 1 to pass over the program's own name.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], word) == 0) return true;
    return false;
}

}  // namespace floor_loop
