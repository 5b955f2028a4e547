// The one-file search.
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/kernel.h"
#include "platform/kernel/file_attributes.h"

namespace fs = std::filesystem;

namespace {

// What a FindFirstFileA handle stands for: a finished one-file search.
struct FileSearch {};

}  // namespace

HANDLE FindFirstFileA(LPCSTR path, WIN32_FIND_DATAA* data) {
    if (path == nullptr || data == nullptr) return INVALID_HANDLE_VALUE;
    const fs::path found(path);
    const std::string name = found.filename().string();
    std::error_code error;
    // A path ending in a slash has an empty name and finds nothing. The name must leave room for
    // its terminating null. symlink_status does not follow a link, so a dangling one is found too.
    if (name.empty() || name.size() >= MAX_PATH || !fs::exists(fs::symlink_status(found, error)))
        return INVALID_HANDLE_VALUE;
    // This does follow links: a link to a directory counts as a directory.
    data->dwFileAttributes = platform::AttributesOf(found);
    std::memcpy(data->cFileName, name.c_str(), name.size() + 1);
    // Holds no state; it only gives FindClose something to delete.
    return new FileSearch;
}

BOOL FindClose(HANDLE search) {
    if (search == nullptr || search == INVALID_HANDLE_VALUE) return FALSE;
    delete static_cast<FileSearch*>(search);
    return TRUE;
}
