// The user's configuration folder per the XDG base directory convention:
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
#pragma once

#include <cstdlib>
#include <string>

namespace platform {

inline std::string XdgConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config";
}

}  // namespace platform
