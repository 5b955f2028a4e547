// The program's run as the window manager keeps it, for the services above it.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The environment the user gave the program ("NAME=value"), without what the
// program's run set for its own libraries: for the programs it starts.
std::vector<std::string> EnvironmentForPrograms();

}  // namespace platform
