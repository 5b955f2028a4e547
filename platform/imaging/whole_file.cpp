// A file written whole or not at all: a temporary file beside it, flushed,
// then renamed over it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/imaging.h"
#include "platform/kernel/outside_file.h"

namespace {

// The rename itself reaches the disk with its folder.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool WriteFileWhole(const std::string& path, const std::string& bytes) {
    const std::filesystem::path target(path);
    const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return false;
    // A hidden name, so that no search for the target's pattern meets it.
    std::string temporary = folder + "/." + target.filename().string() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    const bool written = ::fchmod(fd, 0644) == 0 && platform::WriteWhole(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (written && closed && ::rename(temporary.c_str(), path.c_str()) == 0) {
        SyncFolder(folder);
        return true;
    }
    ::unlink(temporary.c_str());
    return false;
}
