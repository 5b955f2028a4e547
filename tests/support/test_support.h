// Shared by the unit tests: a private settings home and the application object.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "clock/clock_dialog.h"
#include "platform/framework.h"
#include "platform/user_testing.h"

namespace test_support {

// The program's application object as the clock sets it up.
class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("Velomire") { SetRegistryKey("Quenbrak"); }
};

inline TestApp& app() {
    static TestApp instance;
    return instance;
}

// Sets or unsets (nullptr) an environment variable for one scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_previous = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { m_previous ? ::setenv(m_name, m_previous->c_str(), 1) : ::unsetenv(m_name); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_previous;
};

// Sets the variables that choose the interface language, as gettext reads
// them (nullptr: unset), for one scope.
class LanguageEnvironment {
public:
    LanguageEnvironment(const char* language, const char* lcAll, const char* lcMessages, const char* lang)
        : m_language("LANGUAGE", language),
          m_lcAll("LC_ALL", lcAll),
          m_lcMessages("LC_MESSAGES", lcMessages),
          m_lang("LANG", lang) {}

private:
    ScopedVariable m_language, m_lcAll, m_lcMessages, m_lang;
};

// A fresh XDG_CONFIG_HOME for one test, removed afterwards.
class ConfigHome {
public:
    ConfigHome() {
        char pattern[] = "/tmp/velomire-unit-XXXXXX";
        m_dir = ::mkdtemp(pattern);
        m_previous = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        ::setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
        app();
    }
    ~ConfigHome() {
        ::setenv("XDG_CONFIG_HOME", m_previous.c_str(), 1);
        std::filesystem::remove_all(m_dir);
    }
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

    std::string dir() const { return m_dir; }
    std::string settingsPath() const { return m_dir + "/Quenbrak/Velomire.conf"; }
    void writeSettings(const std::string& contents) const {
        std::filesystem::create_directories(m_dir + "/Quenbrak");
        std::ofstream(settingsPath(), std::ios::binary) << contents;
    }
    std::string readSettings() const {
        std::ifstream in(settingsPath(), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

private:
    std::string m_dir;
    std::string m_previous;
};

// Runs the clock window, does the work on its user-interface thread, then closes
// the clock with Esc unless the work ended it; the clock's result.
inline INT_PTR withRunningClock(const std::function<void(ClockDialog&)>& work) {
    platform::testing::StartGuiForTests();
    ConfigHome home;
    ClockDialog dialog;
    platform::testing::RunSoon([&] {
        work(dialog);
        if (!IsWindowVisible(dialog.m_hWnd)) return;
        MSG escape{dialog.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
        dialog.PreTranslateMessage(&escape);
    });
    return dialog.DoModal();
}

// The threads the process runs now.
inline std::size_t ThreadCount() {
    std::error_code error;
    const std::filesystem::directory_iterator tasks("/proc/self/task", error);
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

}  // namespace test_support
