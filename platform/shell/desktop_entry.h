// Desktop entries as the Desktop Entry Specification writes them.
#pragma once

#include <optional>
#include <string>

namespace platform {

// A launcher entry that starts `program` in `directory`, skipped by the session
// once the program is gone; nothing when either
// cannot be carried by the format (control characters, invalid UTF-8), or the
// directory is empty (the working folder could not be learnt).
std::optional<std::string> DesktopEntry(const std::string& program, const std::string& directory);

}  // namespace platform
