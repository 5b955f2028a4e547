// A file's attributes as the file searches report them.
#pragma once

#include <filesystem>
#include <system_error>

#include "platform/kernel.h"

namespace platform {

inline DWORD AttributesOf(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

}  // namespace platform
