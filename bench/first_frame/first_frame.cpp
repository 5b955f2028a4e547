// Measures how long the clock takes from the start of its process to its whole
// first frame on the screen: starts it, polls the screen every 2 ms at its
// place and stops when the rim of the face and the centre dot (drawn last,
// with the hands) are there. The first run, not counted, takes the picture
// the others are compared with and warms the disk.
// Usage: first_frame X Y RUNS PROGRAM [ARGS...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSize = 150;

struct Point {
    int x, y;
};

// The rim, outside the character and the hands, and the centre dot.
std::vector<Point> samplePoints() {
    std::vector<Point> points{{75, 75}};
    for (int step = 0; step < 72; ++step) {
        const double angle = step * 3.14159265358979 / 36;
        points.push_back({75 + static_cast<int>(std::lround(69 * std::sin(angle))),
                          75 - static_cast<int>(std::lround(69 * std::cos(angle)))});
    }
    return points;
}

std::vector<unsigned long> sample(Display* display, int x, int y, const std::vector<Point>& points) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, kSize, kSize, AllPlanes, ZPixmap);
    std::vector<unsigned long> pixels;
    for (const Point& p : points) pixels.push_back(image ? XGetPixel(image, p.x, p.y) : 0);
    if (image) XDestroyImage(image);
    return pixels;
}

pid_t start(char** argv) {
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[0], argv);
        _exit(127);
    }
    return child;
}

void stop(pid_t child) {
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fputs("usage: first_frame X Y RUNS PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]), runs = std::atoi(argv[3]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const std::vector<Point> points = samplePoints();
    const std::vector<unsigned long> empty = sample(display, x, y, points);

    pid_t child = start(argv + 4);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::vector<unsigned long> whole = sample(display, x, y, points);
    stop(child);
    if (whole == empty) {
        std::fputs("first_frame: no clock at the place given\n", stderr);
        return 1;
    }

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto started = Clock::now();
        child = start(argv + 4);
        while (sample(display, x, y, points) != whole && Clock::now() - started < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        stop(child);
    }
    std::sort(times.begin(), times.end());
    std::printf("first frame: median %.0f ms, fastest %.0f ms, slowest %.0f ms over %d runs\n", times[times.size() / 2],
                times.front(), times.back(), runs);
}
