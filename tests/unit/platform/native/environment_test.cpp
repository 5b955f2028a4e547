// The variables the program sets for its own libraries, and the environment
// the programs it starts get instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/native/native.h"

namespace {

namespace native = platform::native;

std::optional<std::string> ValueIn(const std::vector<std::string>& environment, const std::string& name) {
    // The '=' belongs to the match; without it, VELOMIRE_TEST_UNSET would also match
    // VELOMIRE_TEST_UNSET_KEPT. A variable set to nothing gives an empty string, a missing one
    // gives nullopt.
    for (const std::string& variable : environment)
        if (variable.starts_with(name + '=')) return variable.substr(name.size() + 1);
    return std::nullopt;
}

// Each case has a variable of its own: a variable once changed stays recorded.
TEST(OwnVariables, TheProgramSeesItsOwnValueAndTheProgramsItStartsTheUsers) {
    struct Case {
        const char* name;
        // nullopt is a variable the user never set, which differs from one set to an empty text.
        std::optional<std::string> users;
        bool keepUsers;
        std::string seen;
    };
    const Case cases[] = {
        {"VELOMIRE_TEST_UNSET", std::nullopt, false, "own"},
        {"VELOMIRE_TEST_REPLACED", "users", false, "own"},
        {"VELOMIRE_TEST_EMPTY", "", false, "own"},
        {"VELOMIRE_TEST_KEPT", "users", true, "users"},
        {"VELOMIRE_TEST_UNSET_KEPT", std::nullopt, true, "own"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.users) ::setenv(c.name, c.users->c_str(), 1);
        native::SetOwnVariable(c.name, "own", c.keepUsers);
        EXPECT_EQ(std::getenv(c.name), c.seen);
        // A variable the user did not have must be missing here altogether, although the program
        // itself now sees "own".
        EXPECT_EQ(ValueIn(native::UsersEnvironment(), c.name), c.users);
        ::unsetenv(c.name);
    }
}

TEST(OwnVariables, ASecondSettingKeepsTheUsersValueFromBeforeTheFirst) {
    ::setenv("VELOMIRE_TEST_TWICE", "users", 1);
    native::SetOwnVariable("VELOMIRE_TEST_TWICE", "first", false);
    // By now the environment holds "first", which is the program's own value; taking that for the
    // user's would hand it on to started programs.
    native::SetOwnVariable("VELOMIRE_TEST_TWICE", "second", false);
    EXPECT_STREQ(std::getenv("VELOMIRE_TEST_TWICE"), "second");
    EXPECT_EQ(ValueIn(native::UsersEnvironment(), "VELOMIRE_TEST_TWICE"), "users");
    ::unsetenv("VELOMIRE_TEST_TWICE");
}

TEST(OwnVariables, EveryOtherVariableIsHandedOnAsItIs) {
    ::setenv("VELOMIRE_TEST_OTHER", "a=b", 1);
    const std::vector<std::string> environment = native::UsersEnvironment();
    EXPECT_EQ(ValueIn(environment, "VELOMIRE_TEST_OTHER"), "a=b");
    // The whole entry is counted, so a variable handed on twice fails even though the lookup above
    // stops at the first match.
    EXPECT_EQ(std::count(environment.begin(), environment.end(), "VELOMIRE_TEST_OTHER=a=b"), 1);
    ::unsetenv("VELOMIRE_TEST_OTHER");
}

}  // namespace
