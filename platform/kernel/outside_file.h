// Files that come from outside the program (character bitmaps, WAVE files) are
// opened one way: read-only, without blocking, and only when they are regular
// files, so that a FIFO, a device or a directory under a matching name is a file
// that cannot be read rather than a hang.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// A read-only descriptor of the regular file at path (the caller closes it) and
// its size, or -1.
int OpenRegularFile(const char* path, std::int64_t& size);

// The whole regular file at path, or std::nullopt when it cannot be read or
// holds more than maxBytes (refused before anything is read).
std::optional<std::string> ReadRegularFile(const char* path, std::size_t maxBytes);

// Writes every byte to the descriptor, through short writes and signals;
// false when the system refuses one.
bool WriteWhole(int fd, const std::string& bytes);

}  // namespace platform
