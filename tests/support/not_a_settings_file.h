// What may stand where the settings file should be, though it is not a plain
// file of settings, and how to tell it was left as it was.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace test_support {

struct NotASettingsFile {
    const char* name;
    void (*make)(const std::string& path);
};

inline void PrintTo(const NotASettingsFile& file, std::ostream* out) { *out << file.name; }

inline std::string NotASettingsFileName(const ::testing::TestParamInfo<NotASettingsFile>& info) {
    return info.param.name;
}

inline const std::vector<NotASettingsFile> kNotSettingsFiles = {
    {"Fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
    {"LinkToDevZero", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
    {"LinkToDevNull", [](const std::string& path) { std::filesystem::create_symlink("/dev/null", path); }},
    {"Folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
    {"FileOverOneMebibyte",
     [](const std::string& path) { std::ofstream(path) << "[Settings]\nX=1\n;" << std::string(1 << 20, 'c') << "\n"; }},
};

// The kind, size and link target of what is at path, and a regular file's bytes.
inline std::string Fingerprint(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return "missing";
    std::ostringstream print;
    print << status.st_mode << ':' << status.st_size;
    if (S_ISLNK(status.st_mode)) print << ':' << std::filesystem::read_symlink(path).string();
    if (S_ISREG(status.st_mode)) print << ':' << std::ifstream(path, std::ios::binary).rdbuf();
    return print.str();
}

}  // namespace test_support
