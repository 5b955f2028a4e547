/*
 * Replaces a file by preparing a complete temporary sibling and renaming it over the target.
 * ReplaceFileWhole carries the first failure through its steps as an error number, and any failure
 * before the rename succeeds leaves the old file in place. IsTemporaryFor recognises the sibling's
 * name, so its patterns must change together with the template there.
 */
#include "platform/kernel/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>

#include "platform/kernel.h"
#include "platform/kernel/outside_file.h"

namespace platform {
namespace {

// The rename itself reaches the disk with its folder.
void SyncFolder(const std::string& folder) {
    // A failure here goes unreported, as the new file is already in place.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Falls back to EIO because 0 would read as success.
int LastError() { return errno ? errno : EIO; }

bool EndsInSixLettersOrDigits(const std::string& name, std::size_t from) {
    if (name.size() != from + 6) return false;
    for (std::size_t i = from; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

}  // namespace

int ReplaceFileWhole(const std::string& path, const std::string& bytes, mode_t mode, MissingFolder missing) {
    const std::filesystem::path target(path);
    const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    std::error_code made;
    if (missing == MissingFolder::MakeIt) std::filesystem::create_directories(folder, made);
    if (made) return made.value();
    // Staying in the target's folder keeps the rename within one file system.
    std::string temporary = folder + "/." + target.filename().string() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return LastError();
    // Cleared so that a failure that sets no errno cannot report a stale one.
    errno = 0;
    // The data must reach the disk before the rename makes it visible under the real name.
    int failure = ::fchmod(fd, mode) == 0 && WriteWhole(fd, bytes) && ::fsync(fd) == 0 ? 0 : LastError();
    // Closes even after a failure, but keeps the earlier error.
    if (::close(fd) != 0 && !failure) failure = LastError();
    if (!failure && ::rename(temporary.c_str(), path.c_str()) != 0) failure = LastError();
    if (failure) {
        ::unlink(temporary.c_str());
        return failure;
    }
    SyncFolder(folder);
    return 0;
}

bool IsTemporaryFor(const std::string& name, const std::string& fileName) {
    // For "a.txt", ".a.txt.Ab12Cd" matches: a 7-character prefix, then exactly six letters or
    // digits.
    if (name.compare(0, fileName.size() + 2, "." + fileName + ".") == 0)
        return EndsInSixLettersOrDigits(name, fileName.size() + 2);
    return name.compare(0, fileName.size() + 1, fileName + ".") == 0 &&
           EndsInSixLettersOrDigits(name, fileName.size() + 1);
}

}  // namespace platform

bool WriteFileWhole(const std::string& path, const std::string& bytes) {
    return platform::ReplaceFileWhole(path, bytes, 0644) == 0;
}
