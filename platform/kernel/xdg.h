// The user's folders per the XDG base directory convention. The configuration
// folder is $XDG_CONFIG_HOME when it is an absolute path, else <home>/.config,
// where the home is $HOME when it is an absolute path, else the user's home in
// the password database. With no home at all there is no folder: the result is
// empty, and the first such answer says so once on standard error (settings
// and the start-up entry are then not written). The data folder is
// $XDG_DATA_HOME, else <home>/.local/share, alike (empty without a home); the
// shared data folders are the absolute entries of $XDG_DATA_DIRS, else
// /usr/local/share and /usr/share.
#pragma once

#include <errno.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace platform {

inline std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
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

inline std::string XdgDataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return xdg;
    const std::string home = HomeFolder();
    return home.empty() ? "" : home + "/.local/share";
}

inline std::vector<std::string> XdgDataDirs() {
    const char* xdg = std::getenv("XDG_DATA_DIRS");
    std::vector<std::string> folders;
    std::istringstream entries(xdg ? xdg : "");
    for (std::string entry; std::getline(entries, entry, ':');)
        if (entry.starts_with('/')) folders.push_back(entry);
    if (folders.empty()) folders = {"/usr/local/share", "/usr/share"};
    return folders;
}

}  // namespace platform
