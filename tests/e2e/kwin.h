// A private KWin (KDE Plasma's compositor) on its virtual backend, with
// Xwayland, in a D-Bus session of its own, run as an unprivileged user with a
// home, configuration and runtime folder of its own: two virtual desktops, no
// animations, nothing drawn but its clients on black.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>

#include "harness.h"

namespace e2e {

class KWin {
public:
    static constexpr Rgb kBackground{0, 0, 0};
    static constexpr int kWidth = 1280, kHeight = 1024;

    KWin();
    ~KWin();
    KWin(const KWin&) = delete;
    KWin& operator=(const KWin&) = delete;

    // Xwayland's display.
    const std::string& xDisplay() const { return m_xDisplay; }
    // The variables that make a program its client, natively, as this
    // process's user.
    std::map<std::string, std::string> clientEnvironment() const;
    // The command line that runs `command` as KWin's own user, its client and
    // a client of its session bus.
    std::string asClient(const std::string& command) const;
    // The whole workspace, as KWin's screenshot service takes it.
    Picture capture() const;
    // KWin's windows, as its scripts see them: one line each, the caption, the
    // resource class, those of "skipTaskbar skipSwitcher skipPager
    // onAllDesktops" that hold, and the frame's place and size as x,y wxh,
    // separated by tabs.
    std::string windows() const;
    // Shows virtual desktop 1 or 2.
    void showDesktop(int desktop) const;
    // Ends the session, and KWin with it, as at a log-out.
    void endSession();
    // Kills KWin, its session bus and Xwayland at once, as when it dies.
    void kill();
    // Whether KWin still runs.
    bool running();
    std::string log() const;

private:
    std::string call(const std::string& objectPath, const std::string& method, const std::string& arguments) const;

    pid_t m_pid = -1;
    std::string m_root;
    std::string m_xDisplay;
    std::string m_bus;
    pid_t m_session = -1;
    mutable int m_listings = 0;
};

}  // namespace e2e
