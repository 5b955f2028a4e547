// What the registry's tests share: text values of the clock's key, read and
// written as the clock does, and a body run as another user.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>

#include "platform/registry.h"

constexpr const char* kSection = "Software\\Quenbrak\\Velomire\\Settings";

inline LONG setText(const char* name, const std::string& text) {
    HKEY key = nullptr;
    LONG status = RegCreateKeyExA(HKEY_CURRENT_USER, kSection, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) return status;
    status = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
    return status;
}

inline std::optional<std::string> queryText(const char* name, DWORD* typeOut = nullptr) {
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_CURRENT_USER, kSection, &key) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0, size = 0;
    LONG status = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
    std::string data(size, '\0');
    if (status == ERROR_SUCCESS)
        status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    RegCloseKey(key);
    if (typeOut) *typeOut = type;
    if (status != ERROR_SUCCESS) return std::nullopt;
    return data;
}

// Runs `body` in a child process as a user with no rights of root's; whether
// it returned true there, and what it said on stderr.
inline std::pair<bool, std::string> AsAnotherUser(bool (*body)()) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {false, "no pipe"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeFds[1], 2);
        if (::setgid(54321) != 0 || ::setuid(54321) != 0) ::_exit(2);
        ::_exit(body() ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string said;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, said};
}
