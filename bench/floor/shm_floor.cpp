// The floor the clock's running cost is measured against: the least a program
// can do to show a changing 150 x 150 picture ten times a second on X11. One
// window, one MIT-SHM image, each frame written, put, flushed, then 100 ms of
// sleep. With "sleep", the floor of a clock out of sight: a loop that only
// sleeps 100 ms. With "qt", the same loop runs on a thread of a Qt Widgets
// program that shows a window of its own: what a Qt process costs before it
// does any work of its own. Usage: shm_floor [sleep] [qt] (runs until killed)
#include <QApplication>
#include <QWidget>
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

namespace {

constexpr int kSize = 150;

[[noreturn]] void sleepForever() {
    for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

int putForever() {
    Display* display = XOpenDisplay(nullptr);
    if (!display || !XShmQueryExtension(display)) {
        std::fputs("shm_floor: needs an X display with MIT-SHM\n", stderr);
        return 1;
    }
    const int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kSize, kSize, 0, 0, 0);
    XMapWindow(display, window);
    GC gc = XCreateGC(display, window, 0, nullptr);

    XShmSegmentInfo segment{};
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                                    nullptr, &segment, kSize, kSize);
    segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * kSize, IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    XShmAttach(display, &segment);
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

[[noreturn]] void runLoop(bool sleepOnly) {
    if (sleepOnly) sleepForever();
    std::exit(putForever());
}

bool asked(int argc, char** argv, const char* word) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], word) == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const bool sleepOnly = asked(argc, argv, "sleep");
    if (!asked(argc, argv, "qt")) runLoop(sleepOnly);
    QApplication application(argc, argv);
    QWidget window;
    window.resize(kSize, kSize);
    window.show();
    std::thread(runLoop, sleepOnly).detach();
    return application.exec();
}
