// A fresh, empty current directory for one test; the previous one comes back
// and the directory goes away afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace test_support {

class WorkingDirectory {
public:
    WorkingDirectory() : m_previous(std::filesystem::current_path()) {
        char pattern[] = "/tmp/velomire-cwd-XXXXXX";
        m_dir = std::filesystem::canonical(::mkdtemp(pattern));
        std::filesystem::current_path(m_dir);
    }
    ~WorkingDirectory() {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_dir);
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

    // The absolute path of an entry, as a search reports it.
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    void writeFile(const std::string& name, const std::string& contents = "") const {
        std::ofstream(m_dir / name, std::ios::binary) << contents;
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_dir;
};

}  // namespace test_support
