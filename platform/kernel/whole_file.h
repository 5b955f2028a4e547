// The one way the program replaces a file (the settings, a made character,
// the start-up entry): whole or not at all, so that a crash or a full disk
// never leaves a half-written file.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

// Writes the bytes to a temporary file of a hidden name beside path
// (".<name>.XXXXXX", which no search for the name's pattern meets), gives it
// the mode, flushes it to the disk, renames it over path and flushes the
// folder, so that the rename reaches the disk too. With MissingFolder::MakeIt the folder
// is made first, with its parents, when it is missing. 0 when written; else
// the error number of the step that failed, and no temporary file is left.
enum class MissingFolder { MakeIt, Fail };
int ReplaceFileWhole(const std::string& path, const std::string& bytes, mode_t mode,
                     MissingFolder missing = MissingFolder::MakeIt);

// Whether a file's name is that of a temporary file ReplaceFileWhole makes for
// the file named fileName (or that an earlier version made, "<name>.XXXXXX").
bool IsTemporaryFor(const std::string& name, const std::string& fileName);

}  // namespace platform
