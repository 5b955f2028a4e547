/*
 * Starts weston in a temporary directory of its own, which holds its configuration, socket, log
 * and screenshots. The constructor returns once a screenshot shows the background colour, so a
 * client started afterwards meets a compositor that already draws. Tests pass clientEnvironment()
 * to the clock and read the output back through capture(), which runs weston's screenshooter. The
 * destructor stops weston and removes the directory.
 */
#include "weston.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace e2e {

Compositor::Compositor(X x) {
    char pattern[] = "/tmp/velomire-weston-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
    m_root = pattern;
    std::filesystem::create_directory(m_root + "/shots");
    std::ofstream(m_root + "/weston.ini") << "[shell]\nbackground-color=0xff204080\npanel-position=none\n"
                                             "locking=false\n";
    // --debug lets the screenshooter in.
    std::vector<std::string> argv{"weston",
                                  "--backend=headless-backend.so",
                                  "--use-pixman",
                                  "--width=" + std::to_string(kWidth),
                                  "--height=" + std::to_string(kHeight),
                                  "--socket=wayland-test",
                                  "--idle-time=0",
                                  "--debug",
                                  "--config=" + m_root + "/weston.ini"};
    if (x == X::Xwayland) argv.push_back("--xwayland");
    m_pid = spawn(argv, {{"XDG_RUNTIME_DIR", m_root}}, m_root, m_root + "/weston.log");
    if (x == X::Xwayland) {
        // The display's name is taken from weston's log: a line ending in "display :1" gives ":1",
        // the text from the mark to the line's end.
        const std::string mark = "xserver listening on display ";
        const bool listening = eventually([&] { return log().find(mark) != std::string::npos; });
        if (!listening) throw std::runtime_error("Xwayland did not start: " + log());
        const std::string text = log();
        const auto at = text.find(mark) + mark.size();
        m_xDisplay = text.substr(at, text.find('\n', at) - at);
    }
    if (!eventually([&] { return capture().at(kWidth / 2, kHeight / 2) == kBackground; }))
        throw std::runtime_error("weston did not start: " + log());
}

Compositor::~Compositor() {
    // weston goes first, since it may still write into the directory; the error code keeps a
    // failed removal from throwing out of the destructor.
    stop(m_pid);
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

std::map<std::string, std::string> Compositor::clientEnvironment() const {
    return {{"WAYLAND_DISPLAY", m_root + "/wayland-test"}, {"DISPLAY", m_xDisplay}, {"QT_QPA_PLATFORM", ""}};
}

Picture Compositor::capture() const {
    const std::string shots = m_root + "/shots";
    run("cd '" + shots + "' && XDG_RUNTIME_DIR='" + m_root +
        "' WAYLAND_DISPLAY=wayland-test weston-screenshooter 2>/dev/null");
    std::string bytes;
    // Each file is deleted once read, so the next capture finds only its own screenshot.
    for (const auto& shot : std::filesystem::directory_iterator(shots)) {
        bytes = run("convert '" + shot.path().string() + "' -depth 8 rgb:-");
        std::filesystem::remove(shot.path());
    }
    std::vector<unsigned char> rgb(bytes.begin(), bytes.end());
    // With no screenshot to read, the bytes are empty; resizing fills them with zeros up to 1024 *
    // 768 * 3 = 2359296, so the picture is black and the constructor's wait goes on.
    rgb.resize(static_cast<std::size_t>(kWidth) * kHeight * 3);
    return Picture(kWidth, kHeight, std::move(rgb));
}

std::string Compositor::log() const { return readFile(m_root + "/weston.log"); }

}  // namespace e2e
