// End-to-end harness: a private Xvfb display with openbox (weston.h has a
// headless weston), the real program started with a private HOME,
// XDG_CONFIG_HOME and working directory, the X tools (xdotool, xprop,
// xwininfo, ImageMagick) to drive and look at it, and a session manager of the
// tests' own.
// Everything started here is stopped and removed when the objects go away,
// also when a test fails.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../support/files.h"

namespace e2e {

// Runs a shell command line on the given display; returns its standard output.
std::string run(const std::string& command, int* exitCode = nullptr);

using test_support::readFile;

// Runs the command after it as the unprivileged user the compositors run as
// (sway refuses root).
inline const std::vector<std::string> kAsNobody = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};

// Starts a program in its own process group, with output appended to a log file
// (none when empty), keeping only the file descriptor keepFd open.
pid_t spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::string& directory, const std::string& log, int keepFd = -1);
// Waits for a started program to end; its exit code, or nothing on time-out.
std::optional<int> waitFor(pid_t pid, std::chrono::milliseconds timeout);
// Ends a started program's process group: politely, then for good.
void stop(pid_t pid);

struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A captured rectangle of the screen.
class Picture {
public:
    Picture(int width, int height, std::vector<unsigned char> rgb);
    int width() const { return m_width; }
    int height() const { return m_height; }
    Rgb at(int x, int y) const;
    void save(const std::string& pngPath) const;

private:
    int m_width, m_height;
    std::vector<unsigned char> m_rgb;
};

// A binary PPM (P6) as a picture; an empty picture where it is none.
Picture ppmPicture(const std::string& ppm);

// A picture read from a BMP file (8-bit palettised or 24-bit, as our art and the
// tests' own fixtures are), or one to write as a 24-bit BMP.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;  // top-down
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
Bitmap readBmp(const std::string& path);
void writeBmp(const std::string& path, const Bitmap& bitmap);

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// An X server that runs already, started by something else (Xwayland, say);
// an empty name stands for no X server at all.
struct ExistingServer {
    std::string name;
};

// A private X display (1280x1024x24 unless told) with openbox running on it.
class Display {
public:
    explicit Display(const std::string& screen = "1280x1024x24");
    explicit Display(ExistingServer server) : m_name(std::move(server.name)) {}
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    const std::string& name() const { return m_name; }
    // Runs a command with DISPLAY set to this display.
    std::string x(const std::string& command, int* exitCode = nullptr) const;
    Picture capture(int x, int y, int width, int height) const;
    // Where the visible window with this exact name is, if there is one.
    std::optional<Geometry> visibleWindowNamed(const std::string& name) const;
    // The top-level window under the point (the root window when there is none).
    unsigned long windowAt(int x, int y) const;
    unsigned long rootWindow() const;
    // Ends the X server (and its window manager), as at the end of a session.
    void stopServer();

private:
    pid_t m_xvfb = -1;
    pid_t m_openbox = -1;
    std::string m_name;
};

// A private user: home, configuration and working directory, removed at the end.
class User {
public:
    User();
    ~User();
    User(const User&) = delete;
    User& operator=(const User&) = delete;

    const std::string& root() const { return m_root; }
    std::string home() const { return m_root + "/home"; }
    std::string config() const { return m_root + "/config"; }
    std::string work() const { return m_root + "/work"; }
    // The user's characters folder (XDG_DATA_HOME is left unset).
    std::string characters() const { return home() + "/.local/share/velomire/characters"; }
    std::string settingsPath() const { return config() + "/Quenbrak/Velomire.conf"; }
    std::string readSettings() const;
    void writeSettings(const std::string& contents) const;
    // Key=value pairs of the [Settings] group.
    std::map<std::string, std::string> settings() const;

private:
    std::string m_root;
};

// Which program starts where: by default the build's program in the user's
// working directory.
struct Launch {
    std::string program = VELOMIRE_BINARY;  // a bare name is looked up on PATH
    std::string workDir{};                  // empty: the user's working directory
    std::vector<std::string> under{};       // a command the program runs under (it execs the program)
};

// The real program, started for a user on a display.
class Clock {
public:
    Clock(const Display& display, const User& user, std::map<std::string, std::string> extraEnv = {},
          std::vector<std::string> preload = {}, Launch launch = {});
    ~Clock();
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    pid_t pid() const { return m_pid; }
    // The clock window's id, waiting for it to be shown with its title; 0 when it never is.
    unsigned long waitForWindow(std::chrono::milliseconds timeout = std::chrono::seconds(30),
                                const std::string& title = "Velomire");
    unsigned long window() const { return m_window; }
    Geometry geometry() const;
    std::string property(const std::string& name) const;
    // Waits for the process to end; its exit code, or nothing on time-out.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    std::string output() const;

private:
    const Display& m_display;
    std::map<std::string, std::string> m_env;
    std::vector<std::string> m_command;
    std::string m_workDir;
    bool m_fakeTime = false;
    pid_t m_pid = -1;
    unsigned long m_window = 0;
    std::string m_log;
};

// The tests' own session manager (XSMP on a local socket), for one user.
class SessionManager {
public:
    explicit SessionManager(const User& user);
    ~SessionManager();
    SessionManager(const SessionManager&) = delete;
    SessionManager& operator=(const SessionManager&) = delete;

    // Its clients find it there (the value of SESSION_MANAGER).
    const std::string& address() const { return m_address; }
    // Ends the session as at a log-out: every client is asked to save itself
    // and shut down.
    void endSession() const;
    // Saves the session, which goes on: every client is asked to save itself.
    void checkpoint() const;
    // What its clients did, one line each ("registered <id>", "closed", ...).
    std::string log() const;

private:
    pid_t m_pid = -1;
    std::string m_log;
    std::string m_address;
};

// The start of an xdotool command line that lists the visible windows of one
// process; further conditions (such as --name) must all hold as well.
std::string SearchOwnWindows(pid_t pid);

// Polls until the condition holds or the time is up.
template <class Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        run("sleep 0.05");
    }
}

}  // namespace e2e
