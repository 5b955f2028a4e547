// `velomire --add-character`: a picture made into a character of the user's
// characters folder, told on the terminal.
#pragma once

#include <optional>
#include <ostream>
#include <string>

struct AddCharacterRequest {
    std::string picture;
    std::optional<std::string> name;  // none: from the picture file's name
    int stripFrames = 0;              // 0: not a strip
    bool replace = false;
};

// The exit code: 0 when the character is there, 1 with one line on err when not.
int AddCharacter(const AddCharacterRequest& request, std::ostream& out, std::ostream& err);
