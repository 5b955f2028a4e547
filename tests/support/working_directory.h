// A fresh, empty current directory for one test, with empty characters
// folders of the user and of the system beside it (XDG_DATA_HOME and
// XDG_DATA_DIRS point there), so that no character installed on the machine
// enters a catalogue; the previous directory and variables come back and the
// folders go away afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

namespace test_support {

class WorkingDirectory {
public:
    WorkingDirectory() : m_previous(std::filesystem::current_path()) {
        char pattern[] = "/tmp/velomire-cwd-XXXXXX";
        m_dir = std::filesystem::canonical(::mkdtemp(pattern));
        std::filesystem::current_path(m_dir);
        m_data = m_dir.string() + ".data";
        m_previousDataHome = variable("XDG_DATA_HOME");
        m_previousDataDirs = variable("XDG_DATA_DIRS");
        ::setenv("XDG_DATA_HOME", (m_data + "/home").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (m_data + "/shared1:" + m_data + "/shared2").c_str(), 1);
    }
    ~WorkingDirectory() {
        restore("XDG_DATA_HOME", m_previousDataHome);
        restore("XDG_DATA_DIRS", m_previousDataDirs);
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_dir);
        std::filesystem::remove_all(m_data);
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

    // The absolute path of an entry, as a search reports it.
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    void writeFile(const std::string& name, const std::string& contents = "") const {
        std::ofstream(m_dir / name, std::ios::binary) << contents;
    }

    // The user's characters folder, and the system's first and second.
    std::string userFolder() const { return m_data + "/home/velomire/characters"; }
    // The names of the files in the user's characters folder; none without it.
    std::set<std::string> userFiles() const {
        std::set<std::string> names;
        if (std::filesystem::exists(userFolder()))
            for (const auto& entry : std::filesystem::directory_iterator(userFolder()))
                names.insert(entry.path().filename().string());
        return names;
    }
    std::string sharedFolder(int which) const {
        return m_data + "/shared" + std::to_string(which) + "/velomire/characters";
    }
    // Writes a file into a folder, making the folder.
    static std::string writeInto(const std::string& folder, const std::string& name, const std::string& contents = "") {
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/" + name, std::ios::binary) << contents;
        return folder + "/" + name;
    }

private:
    static std::optional<std::string> variable(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }

    std::filesystem::path m_previous;
    std::filesystem::path m_dir;
    std::string m_data;
    std::optional<std::string> m_previousDataHome;
    std::optional<std::string> m_previousDataDirs;
};

}  // namespace test_support
