// A private sway on its headless backend, with Xwayland, run as an
// unprivileged user (sway refuses root), drawing its outputs in one colour.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>

#include "harness.h"

namespace e2e {

class Sway {
public:
    static constexpr Rgb kBackground{0x20, 0x40, 0x80};
    static constexpr int kWidth = 1024, kHeight = 768;

    // `outputs` of kWidth x kHeight side by side, left to right.
    explicit Sway(int outputs = 1);
    ~Sway();
    Sway(const Sway&) = delete;
    Sway& operator=(const Sway&) = delete;

    // Xwayland's display, open to this process's user.
    const std::string& xDisplay() const { return m_xDisplay; }
    // The variables that make a program its client, natively, as this
    // process's user.
    std::map<std::string, std::string> clientEnvironment() const;
    // The command line that runs `command` as sway's own user, its client.
    std::string asClient(const std::string& command) const;
    // What swaymsg answers to `arguments`.
    std::string message(const std::string& arguments) const;
    // The toplevels a task bar lists (the foreign toplevel manager's): one
    // line each, the app_id, a tab, the title.
    std::string toplevels() const;
    // Ends sway: by `signal`, or as a log-out does (swaymsg exit) with none.
    void end(int signal = 0);
    // The whole output, as grim takes it.
    Picture capture() const;
    std::string log() const;

private:
    std::string socket() const;

    pid_t m_pid = -1;
    std::string m_root;
    std::string m_xDisplay;
};

}  // namespace e2e
