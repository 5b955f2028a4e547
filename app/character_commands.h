// `velomire --list-characters` and `--remove-character NAME`: the characters
// the menu offers, and the user's own removed, told on the terminal.
#pragma once

#include <ostream>
#include <string>

// Name, frames and folder of each character the menu lists, the built-in one
// first. The exit code: 0.
int ListCharacters(std::ostream& out);
// Removes the character's files from the user's characters folder alone.
// The exit code: 0 when it was there, 1 with one line on err when not.
int RemoveCharacter(const std::string& name, std::ostream& out, std::ostream& err);
