// The settings file behind the registry's keys: an INI file kept as its lines,
// the encoding of a value's type and bytes in a line, and the writer's lock and
// atomic replacement. For the registry's key functions only.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace platform {

struct RegistryValue {
    DWORD type = REG_SZ;
    std::string bytes;  // REG_SZ with its terminating NUL
};

// The file as its lines (without their line feed), so that a rewrite changes
// only the lines it must and keeps comments, blank lines and lines it cannot read.
using IniFile = std::vector<std::string>;

// Settings are outside input: only a regular file (or a link to one) of at
// most this size is read, without blocking.
constexpr std::size_t kMaxSettingsBytes = 1 << 20;

struct IniRead {
    // Refused: something is there that is not such a file, or cannot be read;
    // it is reported once on stderr and must be left as it is.
    enum Outcome { Missing, Read, Refused } outcome;
    IniFile lines;
};
IniRead ReadIni(const std::string& path);
bool HasGroup(const IniFile& ini, const std::string& group);
void AddGroup(IniFile& ini, const std::string& group);
// The text after "=" of the group's line for name; the last one when there are several.
std::optional<std::string> FindValue(const IniFile& ini, const std::string& group, const std::string& name);
// Sets the group's line for name, leaving one line for it.
void SetValue(IniFile& ini, const std::string& group, const std::string& name, const std::string& raw);

std::optional<RegistryValue> DecodeValue(const std::string& raw);
std::string EncodeValue(DWORD type, const std::string& bytes);
// Whether a name can stand before "=" and read back as itself.
bool ValidValueName(const std::string& name);

// Creates the folders the file lies in.
bool MakeFoldersFor(const std::string& file);
// How long a writer waits for another process's write lock.
constexpr std::chrono::milliseconds kLockWait{1000};
// Takes the file's exclusive write lock for one more holder of this process,
// waiting at most kLockWait for another process (false, and one line on
// stderr, after that); a new lock removes temporary files a writer killed
// midway left. The lock goes when its last holder releases it.
bool TakeWriteLock(const std::string& file);
void ReleaseWriteLock(const std::string& file);
// Writes the lines as the file's new contents in one replacement.
bool ReplaceIni(const std::string& file, const IniFile& ini);

}  // namespace platform
