/*
 * Runs a headless sway as the user nobody in a temporary folder of its own, and lets tests query
 * it, photograph it and end it. The constructor returns once a command started by sway has written
 * Xwayland's display name to a file. Later calls look up the sockets in the run folder by their
 * names and go through asClient() to reach them as nobody. The folder, with the log in it, stays
 * until the destructor, so the log can still be read after end().
 */
#include "sway.h"

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

Sway::Sway(int outputs) {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/velomire-sway-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
    m_root = pattern;
    std::filesystem::create_directory(m_root + "/run");
    const std::string displayFile = m_root + "/display";
    // Xwayland lets in the user who started it; its display number and the
    // tests' own user are told from inside.
    std::ofstream config(m_root + "/config");
    // Names count from 1 and positions from 0: with two outputs, HEADLESS-2 starts at x = kWidth,
    // right beside HEADLESS-1.
    for (int output = 0; output < outputs; ++output)
        config << "output HEADLESS-" << output + 1 << " resolution " << kWidth << "x" << kHeight << " position "
               << output * kWidth << " 0 bg #204080 solid_color\n";
    // The display name is written to a .tmp file and then renamed, because the wait below looks
    // only for the file's existence and must not find it half written.
    config << "xwayland enable\n"
              "default_border none\n"
              "exec sh -c 'xhost +si:localuser:"
           << (::getuid() == 0 ? "root" : std::to_string(::getuid())) << " >/dev/null; echo $DISPLAY > " << displayFile
           << ".tmp && mv " << displayFile << ".tmp " << displayFile << "'\n";
    config.close();
    // mkdtemp's folder is open to its creator alone, so nobody must own it before sway starts; the
    // config has to be written by then.
    run("chown -R nobody:nogroup '" + m_root + "' && chmod 700 '" + m_root + "/run'");
    std::vector<std::string> argv = kAsNobody;
    for (const char* arg : {"env", "-i", "PATH=/usr/bin:/bin", "WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1",
                            "WLR_RENDERER=pixman"})
        argv.push_back(arg);
    // Must agree with the number of outputs placed in the config above.
    argv.push_back("WLR_HEADLESS_OUTPUTS=" + std::to_string(outputs));
    argv.push_back("HOME=" + m_root);
    argv.push_back("XDG_RUNTIME_DIR=" + m_root + "/run");
    for (const std::string& arg : {std::string("sway"), std::string("-c"), m_root + "/config"}) argv.push_back(arg);
    m_pid = spawn(argv, {}, m_root, m_root + "/sway.log");
    if (!eventually([&] { return std::filesystem::exists(displayFile); }, std::chrono::seconds(15)))
        throw std::runtime_error("sway did not start: " + log());
    m_xDisplay = readFile(displayFile);
    // For ":1\n" the last other character is at 1, so erasing from 2 leaves ":1".
    m_xDisplay.erase(m_xDisplay.find_last_not_of("\n") + 1);
}

Sway::~Sway() {
    stop(m_pid);
    // The compositor's session may still be taking its own files away.
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

std::string Sway::socket() const {
    // The socket test passes over the lock file that lies beside the socket under the same prefix.
    for (const auto& entry : std::filesystem::directory_iterator(m_root + "/run"))
        if (entry.is_socket() && entry.path().filename().string().rfind("wayland-", 0) == 0)
            return entry.path().filename().string();
    return "";
}

std::map<std::string, std::string> Sway::clientEnvironment() const {
    // An absolute path here spares the client from needing sway's XDG_RUNTIME_DIR.
    return {{"WAYLAND_DISPLAY", m_root + "/run/" + socket()}, {"QT_QPA_PLATFORM", ""}};
}

std::string Sway::asClient(const std::string& command) const {
    // The command follows env's assignments, so it may begin with more of them, as message() does
    // with SWAYSOCK.
    return "setpriv --reuid=nobody --regid=nogroup --clear-groups env XDG_RUNTIME_DIR='" + m_root +
           "/run' WAYLAND_DISPLAY=" + socket() + " " + command;
}

std::string Sway::message(const std::string& arguments) const {
    for (const auto& entry : std::filesystem::directory_iterator(m_root + "/run"))
        if (entry.is_socket() && entry.path().filename().string().rfind("sway-ipc", 0) == 0)
            return run(asClient("SWAYSOCK='" + entry.path().string() + "' swaymsg " + arguments));
    return "";
}

void Sway::end(int signal) {
    if (signal)
        ::kill(m_pid, signal);
    else
        message("exit 2>/dev/null");  // it answers no more
    // The group is killed only after this wait, so that sway can first end in its own way; m_pid
    // is still needed for that and is reset last.
    if (!waitFor(m_pid, std::chrono::seconds(10))) stop(m_pid);
    ::kill(-m_pid, SIGKILL);  // what it started and left behind
    m_pid = -1;
}

std::string Sway::toplevels() const { return run(asClient(VELOMIRE_TEST_TOPLEVEL_LIST)); }

Picture Sway::capture() const {
    const std::string shot = m_root + "/shot.ppm";
    run(asClient("grim -t ppm '" + shot + "' 2>/dev/null"));
    return ppmPicture(readFile(shot));
}

std::string Sway::log() const { return readFile(m_root + "/sway.log"); }

}  // namespace e2e
