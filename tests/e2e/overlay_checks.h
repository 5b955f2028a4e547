// What the tests of the clock as a compositor's overlay look for in the
// compositor's pictures, and a line-driven input client of the tests' own.
#pragma once

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "harness.h"

namespace e2e {

using Background = bool (*)(Rgb);

// The settings file of a clock at x, y with its chime on or off.
inline std::string settingsAt(int x, int y, int sound) {
    return "[Settings]\nX=" + std::to_string(x) + "\nY=" + std::to_string(y) + "\nSound=" + std::to_string(sound) +
           "\n";
}

// Where the clock shows on the output: the box around what is not background.
inline std::optional<Geometry> shownAt(const Picture& shot, Background background) {
    int left = shot.width(), top = shot.height(), right = -1, bottom = -1;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (!background(shot.at(x, y))) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return std::nullopt;
    return Geometry{left, top, right - left + 1, bottom - top + 1};
}

// Pixels more than a pixel outside the clock's circle, and those of them that
// show the background.
inline std::pair<int, int> backgroundOutsideTheCircle(const Picture& shot, const Geometry& at, Background background) {
    int checked = 0, matched = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 150; ++x)
            if (std::hypot(x + 0.5 - 75, y + 0.5 - 75) > 76) {
                ++checked;
                matched += background(shot.at(at.x + x, at.y + y));
            }
    return {checked, matched};
}

// The clock's own pixels in the circle that show as they did in `before`.
inline int sameInsideTheCircle(const Picture& before, const Picture& after, const Geometry& at) {
    int same = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 150; ++x)
            if (std::hypot(x + 0.5 - 75, y + 0.5 - 75) < 70)
                same += before.at(at.x + x, at.y + y) == after.at(at.x + x, at.y + y);
    return same;
}
constexpr int kInsideTheCircle = 15300;  // pixels within 70 of the centre, about

// The part of a picture inside `area`.
inline Picture crop(const Picture& picture, const Geometry& area) {
    std::vector<unsigned char> rgb;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            const Rgb c = picture.at(x, y);
            for (const int channel : {c.r, c.g, c.b}) rgb.push_back(static_cast<unsigned char>(channel));
        }
    return Picture(area.width, area.height, std::move(rgb));
}

// A client of the tests' own that makes input devices on the compositor's
// seat, driven a line at a time, each line followed by a pause.
class InputClient {
public:
    explicit InputClient(const std::string& commandLine)
        : m_pipe(::popen((commandLine + " >/dev/null").c_str(), "w")) {}
    ~InputClient() {
        if (m_pipe) ::pclose(m_pipe);
    }
    InputClient(const InputClient&) = delete;
    InputClient& operator=(const InputClient&) = delete;

    void operator()(const std::string& line, std::chrono::milliseconds pause = std::chrono::milliseconds(300)) {
        std::fputs((line + "\n").c_str(), m_pipe);
        std::fflush(m_pipe);
        std::this_thread::sleep_for(pause);
    }

private:
    FILE* m_pipe;
};

}  // namespace e2e
