// Starting the desktop's programs: found on PATH, given an argument list (never
// a command line for a shell), detached so that nothing waits for them and no
// zombie is left.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The absolute path of an executable program on PATH; empty when there is none.
std::string FindOnPath(const std::string& program);
// Starts arguments[0], found on PATH, with the arguments; false when it is not
// found or cannot be started.
bool LaunchDetached(const std::vector<std::string>& arguments);

}  // namespace platform
