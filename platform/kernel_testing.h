// Test-only controls of the kernel's module resources. Never called by the program.
#pragma once

#include <optional>
#include <string>

#include "platform/win_types.h"

namespace platform::testing {

// Replaces a typed resource's bytes (type as given to FindResourceA, e.g. "WAVE",
// or "BITMAP"/"ICON" for RT_BITMAP/RT_ICON); std::nullopt makes it missing.
void OverrideResource(const std::string& type, UINT id, std::optional<std::string> bytes);
// Replaces a string resource; std::nullopt makes it missing.
void OverrideString(UINT id, std::optional<std::string> text);
// Drops every override.
void ClearResourceOverrides();

}  // namespace platform::testing
