// The variables the program sets for its own libraries, with what the user
// had given them.
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/native/native.h"

extern char** environ;

namespace platform::native {

namespace {

std::mutex g_mutex;

// The user's value of each variable we changed; none where it was unset.
std::map<std::string, std::optional<std::string>>& usersValues() {
    static std::map<std::string, std::optional<std::string>> values;
    return values;
}

}  // namespace

void SetOwnVariable(const char* name, const char* value, bool keepUsers) {
    std::lock_guard lock(g_mutex);
    const char* users = std::getenv(name);
    if (keepUsers && users) return;
    usersValues().try_emplace(name, users ? std::optional<std::string>(users) : std::nullopt);
    ::setenv(name, value, 1);
}

std::vector<std::string> UsersEnvironment() {
    std::lock_guard lock(g_mutex);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        if (!usersValues().contains(variable.substr(0, variable.find('=')))) environment.push_back(variable);
    }
    for (const auto& [name, value] : usersValues())
        if (value) environment.push_back(name + '=' + *value);
    return environment;
}

}  // namespace platform::native
