// Letter case ignored for all of Unicode, as the file search and the framework's
// string comparison need it: text is UTF-8, folded code point by code point with
// Unicode's simple case folding. A byte that is not part of valid UTF-8 stands
// for itself, so two different names never fold alike by accident.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::u32string FoldCase(std::string_view text);

// Below, equal to or above 0 as a is before, equal to or after b with case ignored.
int CompareIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform
