// The user's configuration folder per the XDG base directory convention:
// $XDG_CONFIG_HOME when it is an absolute path, else <home>/.config, where the
// home is $HOME when it is an absolute path, else the user's home in the password
// database. With no home at all there is no folder: the result is empty, and the
// first such answer says so once on standard error (settings and the start-up
// entry are then not written).
#pragma once

#include <errno.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace platform {

inline std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return found->pw_dir;
    return "";
}

inline std::string XdgConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/') return xdg;
    const std::string home = HomeFolder();
    if (!home.empty()) return home + "/.config";
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
        std::fprintf(stderr, "%s: no home folder (HOME is not set and the user has none); settings are not saved\n",
                     program_invocation_short_name);
    return "";
}

}  // namespace platform
