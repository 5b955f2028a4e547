// A private GNOME Shell, headless on one virtual monitor with Xwayland, run as
// an unprivileged user in a session of its own (its own home, settings and
// session bus, a stand-in system bus), its desktop one colour. A test
// extension opens the shell's Eval and Screenshot to the tests and gives them
// a pointer and a keyboard through Clutter's virtual input devices.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

class GnomeShell {
public:
    static constexpr Rgb kBackground{0x20, 0x40, 0x80};
    static constexpr int kWidth = 1280, kHeight = 1024;

    GnomeShell();
    ~GnomeShell();
    GnomeShell(const GnomeShell&) = delete;
    GnomeShell& operator=(const GnomeShell&) = delete;

    // Xwayland's display, open to this process's user.
    const std::string& xDisplay() const { return m_xDisplay; }
    // What a program started in the session finds: DISPLAY, XAUTHORITY,
    // WAYLAND_DISPLAY (reachable by this process's user).
    std::map<std::string, std::string> clientEnvironment() const;
    // Runs JavaScript in the shell; its value as text (a string unquoted), or
    // nothing when the script failed.
    std::optional<std::string> eval(const std::string& script) const;
    // The whole monitor, as the shell's screenshot takes it (no pointer).
    Picture capture() const;
    Picture capture(const Geometry& area) const;
    // The shell's output, from `from` characters on.
    std::string log(std::size_t from = 0) const;

    // The tests' own pointer (buttons as X numbers them: 1 left, 3 right)
    // and keyboard (keys by their X names: Escape, Down, Return).
    void movePointer(int x, int y) const;
    void press(int button) const;
    void release(int button) const;
    void click(int button) const;
    void key(const std::string& name) const;
    // A press of the left button at x, y, a move by dx, dy in steps, and the
    // release.
    void drag(int x, int y, int dx, int dy) const;

    // What the shell knows of a window.
    struct Window {
        pid_t pid = 0;
        std::string title;
        Geometry frame;
        bool onAllWorkspaces = false;
        bool skipsTaskbar = false;
        bool inWindowSwitcher = false;
        int workspace = -1;        // -1: on all
        std::string transientFor;  // the named window's title; "-" for none
    };
    std::vector<Window> windows() const;
    // Makes the workspace (0 or 1) the current one; whether it is.
    bool showWorkspace(int index) const;

private:
    std::string asUser(const std::string& command) const;

    pid_t m_systemBus = -1;
    pid_t m_session = -1;
    std::string m_root;
    std::string m_bus;
    std::string m_xDisplay;
    std::string m_xAuthority;
    std::string m_waylandDisplay;
};

}  // namespace e2e
