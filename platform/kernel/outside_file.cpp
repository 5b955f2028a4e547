/*
 * Opens, reads and writes files through raw POSIX descriptors. ReadRegularFile takes its
 * descriptor and size from OpenRegularFile and closes the descriptor itself, while WriteWhole
 * leaves closing to its caller. Both transfer loops repeat a call that a signal interrupted.
 */
#include "platform/kernel/outside_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int OpenRegularFile(const char* path, std::int64_t& size) {
    if (path == nullptr) return -1;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat status {};
    // The test is made on the open descriptor, so the file checked is the one later read even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    size = status.st_size;
    return fd;
}

std::optional<std::string> ReadRegularFile(const char* path, std::size_t maxBytes) {
    std::int64_t size = 0;
    const int fd = OpenRegularFile(path, size);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> bytes;
    if (static_cast<std::uint64_t>(size) <= maxBytes) {
        // An empty file gives an empty string, which callers can tell from std::nullopt.
        bytes.emplace(static_cast<std::size_t>(size), '\0');
        std::size_t done = 0;
        while (done < bytes->size()) {
            const ssize_t got = ::pread(fd, bytes->data() + done, bytes->size() - done, static_cast<off_t>(done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<std::size_t>(got);
        }
        bytes->resize(done);  // a file that shrank meanwhile is read as it now is
    }
    ::close(fd);
    return bytes;
}

bool WriteWhole(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        // Zero counts as a refusal too, so the loop cannot spin without progress.
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace platform
