// The menu's commands: the chime switch, the link table, the point sent with
// the system commands, the desktop's programs, and the start-at-log-on entry.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "menu/link_table.h"
#include "platform/framework_testing.h"
#include "platform/kernel_testing.h"
#include "platform/shell.h"
#include "platform/shell_link.h"
#include "platform/user_testing.h"
#include "res/resource_ids.h"
#include "tests/support/files.h"
#include "tests/support/test_support.h"
#include "tests/support/working_directory.h"

namespace {

using test_support::WorkingDirectory;

using test_support::readFile;

// Runs the clock's command handlers, the link reader, the shell call and the shortcut writer, and
// checks what they leave behind: member values, recorded messages, files of arguments, message
// boxes and desktop entries. RecordingPrograms puts scripts first on PATH, so a program that was
// started shows up as a file. StartupEntry has entries written under its working directory, and
// entryValue and execArgument undo their escaping so that paths can be compared with those given.
// Resource overrides, PATH and the message box capture belong to the whole process, so they are
// put back after use.
TEST(Commands, TheChimeSwitchTogglesAndAnyNonZeroStartBecomesOff) {
    platform::testing::StartGuiForTests();
    // The start value is not remembered: from 7 the first call gives 0 and the second a non-zero
    // value that need not be 7, so the second check compares only zero with non-zero.
    for (const int start : {0, 1, 7, -3, 2147483647}) {
        ClockDialog dialog;
        dialog.m_soundOn = start;
        dialog.OnSound();
        EXPECT_EQ(dialog.m_soundOn.load(), start == 0 ? 1 : 0) << start;
        dialog.OnSound();
        EXPECT_EQ(dialog.m_soundOn.load() != 0, start != 0) << start;
        DeleteObject(dialog.m_hRgn);
    }
}

// Each case replaces string 57345, the one ReadLink reads for index 0. "T;a;b" splits into "T" and
// "a;b", "T;" is active with an empty address, and an empty title or no semicolon makes the entry
// inactive.
TEST(Commands, ALinkNeedsATitleAndItsAddressIsAllAfterTheFirstSemicolon) {
    struct Case {
        const char* entry;
        bool active;
        const char* title;
        const char* url;
    } cases[] = {
        {"T;", true, "T", ""},
        {"T;a;b", true, "T", "a;b"},
        {"Site;https://example.org/?a=1;b=2", true, "Site", "https://example.org/?a=1;b=2"},
        {";x", false, "", ""},
        {"T", false, "", ""},
        {";", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        platform::testing::OverrideString(57345, std::string(c.entry));
        CString title, url;
        EXPECT_EQ(ReadLink(0, title, url), c.active) << c.entry;
        if (c.active) {
            EXPECT_EQ(title, c.title) << c.entry;
            EXPECT_EQ(url, c.url) << c.entry;
        }
    }
    // Here nullopt makes the string missing altogether, whereas the "" case above is a string that
    // exists and is empty.
    platform::testing::OverrideString(57345, std::nullopt);
    CString title, url;
    EXPECT_FALSE(ReadLink(0, title, url)) << "a missing string is an inactive entry";
    platform::testing::ClearResourceOverrides();
}

// A clock window that records the system commands it is sent.
struct SystemCommandRecorder : ClockDialog {
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The system commands end here, so SC_MOVE starts no move and SC_CLOSE leaves the window
        // open for the next case. Other messages still reach the clock.
        if (message == WM_SYSCOMMAND) {
            commands.emplace_back(wParam, lParam);
            return 0;
        }
        return ClockDialog::WindowProc(message, wParam, lParam);
    }
    using CWnd::CreatePlatformWindow;
};

TEST(Commands, MoveAndCloseSendTheCursorInSixteenBitHalvesThatKeepTheirSign) {
    platform::testing::StartGuiForTests();
    SystemCommandRecorder clock;
    ASSERT_TRUE(clock.CreatePlatformWindow());
    struct Case {
        int x, y;
    } cases[] = {{300, 700}, {-5, -20}, {1919, 0}};
    for (const Case& c : cases) {
        SetCursorPos(c.x, c.y);
        POINT at;
        // The position is read back because the system may keep the cursor on the screen: after
        // asking for -5, -20 the handlers must send where it really is, not what was asked.
        GetCursorPos(&at);
        clock.OnMoveClock();
        clock.OnCloseClock();
        ASSERT_EQ(clock.commands.size(), 2u);
        EXPECT_EQ(clock.commands[0].first, SC_MOVE);
        EXPECT_EQ(clock.commands[1].first, SC_CLOSE);
        for (const auto& [command, point] : clock.commands) {
            EXPECT_EQ(point, MAKELPARAM(at.x, at.y));
            EXPECT_EQ(GET_X_LPARAM(point), at.x);
            EXPECT_EQ(GET_Y_LPARAM(point), at.y);
        }
        // Without this the next case would find four commands and fail the count of two.
        clock.commands.clear();
    }
    // These checks do not depend on where the cursor could go: -5 and -20 are packed as 0xFFFB and
    // 0xFFEC and must come back signed.
    EXPECT_EQ(GET_X_LPARAM(MAKELPARAM(-5, -20)), -5);
    EXPECT_EQ(GET_Y_LPARAM(MAKELPARAM(-5, -20)), -20);
    // 700 is 0x02BC in the high half and 300 is 0x012C in the low one. The comparison at pointer
    // width also shows that no higher bit is set.
    EXPECT_EQ(static_cast<std::uintptr_t>(MAKELPARAM(300, 700)), 0x02BC012Cu);
    DeleteObject(clock.m_hRgn);
}

// A folder on PATH with programs that write their arguments, one per line, to
// a file named after them.
class RecordingPrograms {
public:
    // The old PATH is saved in the initializer, before the body replaces it. The new one is not an
    // extension of the old: it holds only this folder and the two system folders, where the
    // scripts find mv.
    explicit RecordingPrograms(const std::vector<std::string>& names) : m_previousPath(std::getenv("PATH")) {
        char pattern[] = "/tmp/velomire-bin-XXXXXX";
        // mkdtemp writes the final name over the X's, so the pattern has to be a writable array
        // and not a literal.
        m_dir = ::mkdtemp(pattern);
        for (const std::string& name : names) {
            const std::string script = m_dir + "/" + name;
            // The script writes to a temporary name and renames it when done, so a file ending in
            // .args is complete as soon as it exists. Arguments a and b give "a\nb\n", and no
            // arguments give an empty file.
            std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << m_dir << "/"
                                  << name << ".args.tmp\"\nmv \"" << m_dir << "/" << name << ".args.tmp\" \"" << m_dir
                                  << "/" << name << ".args\"\n";
            ::chmod(script.c_str(), 0755);
        }
        ::setenv("PATH", (m_dir + ":/usr/bin:/bin").c_str(), 1);
    }
    ~RecordingPrograms() {
        ::setenv("PATH", m_previousPath.c_str(), 1);
        std::filesystem::remove_all(m_dir);
    }
    // The arguments the program was started with, once it has run.
    std::string arguments(const std::string& name) const {
        const std::string path = m_dir + "/" + name + ".args";
        // The started program may still be running when ShellExecuteA returns, so the file is
        // awaited for up to 200 steps of 10 ms, about two seconds.
        for (int i = 0; i < 200 && !std::filesystem::exists(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return readFile(path);
    }

private:
    std::string m_previousPath;
    std::string m_dir;
};

// The address holds a space, a semicolon, a command substitution and both quotes. Passed through a
// shell unquoted, it would be split or would create the file in /tmp; the script prints one
// argument per line, so the address followed by a single newline shows that it arrived whole.
TEST(Shell, AddressesGoToTheOpenerAsOneArgumentAndNoChildIsLeft) {
    RecordingPrograms programs({"xdg-open"});
    const std::string url = "https://example.org/a b;$(touch /tmp/velomire-pwned)'\"";
    // ShellExecute reports success as a value above 32 and failure as one of 32 or less.
    EXPECT_GT(reinterpret_cast<std::uintptr_t>(ShellExecuteA(nullptr, nullptr, url.c_str(), nullptr, "", 1)), 32u);
    EXPECT_EQ(programs.arguments("xdg-open"), url + "\n");
    EXPECT_FALSE(std::filesystem::exists("/tmp/velomire-pwned"));
    // With WNOHANG, waitpid returns 0 while a child still runs and its process id once it has
    // ended. Only a process without children gets -1 with ECHILD, so this rules out both a running
    // child and a zombie.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "no zombie: the opener was handed to the system";
    EXPECT_EQ(errno, ECHILD);
}

TEST(Shell, TheDateAndTimeSettingsAreTheFirstDesktopsProgramOnThePath) {
    const std::string request = "shell32.dll,Control_RunDLL timedate.cpl,,0";
    {
        // Three candidates are present and kcmshell5 is expected although it is second here: the
        // order of preference is the shell call's own, not that of this list.
        RecordingPrograms programs({"mate-time-admin", "kcmshell5", "cinnamon-settings"});
        EXPECT_GT(
            reinterpret_cast<std::uintptr_t>(ShellExecuteA(nullptr, nullptr, "rundll32.exe", request.c_str(), "", 1)),
            32u);
        EXPECT_EQ(programs.arguments("kcmshell5"), "clock\n");
    }
    {
        RecordingPrograms programs({"gnome-control-center"});
        ShellExecuteA(nullptr, nullptr, "rundll32.exe", request.c_str(), "", 1);
        EXPECT_EQ(programs.arguments("gnome-control-center"), "datetime\n");
    }
    RecordingPrograms none({});
    EXPECT_LE(reinterpret_cast<std::uintptr_t>(ShellExecuteA(nullptr, nullptr, "rundll32.exe", request.c_str(), "", 1)),
              32u)
        << "none found: a failure";
    // A program other than rundll32.exe fails too, rather than being reported as started.
    EXPECT_LE(reinterpret_cast<std::uintptr_t>(ShellExecuteA(nullptr, nullptr, "notepad.exe", nullptr, "", 1)), 32u);
}

// What each desktop's packages ship, started as its own launcher entry starts it.
TEST(Shell, EachDesktopsDateAndTimeSettingsStartAtTheirDateAndTimePage) {
    // An empty arguments string means that the program is started without any, for which its
    // script leaves an empty file. "datetime\n" is one argument, as each is printed with its own
    // newline.
    const struct {
        const char* desktop;
        const char* program;
        const char* arguments;
    } cases[] = {
        {"GNOME", "gnome-control-center", "datetime\n"},
        {"Budgie", "budgie-control-center", "datetime\n"},
        {"KDE Plasma 5 and 6", "systemsettings", "kcm_clock\n"},
        {"KDE Plasma 6 without System Settings", "kcmshell6", "kcm_clock\n"},
        {"KDE Plasma 5 without System Settings", "kcmshell5", "clock\n"},
        {"Cinnamon", "cinnamon-settings", "calendar\n"},
        {"MATE", "mate-time-admin", ""},
        {"LXQt", "lxqt-admin-time", ""},
        {"COSMIC", "cosmic-settings", "date-time\n"},
        {"any desktop, with gnome-system-tools", "time-admin", ""},
    };
    for (const auto& c : cases) {
        // Only one of the programs is made per case, so that each gets its turn wherever it stands
        // in the order of preference.
        RecordingPrograms programs({c.program});
        EXPECT_GT(reinterpret_cast<std::uintptr_t>(ShellExecuteA(nullptr, nullptr, "rundll32.exe",
                                                                 "shell32.dll,Control_RunDLL timedate.cpl,,0", "", 1)),
                  32u)
            << c.desktop;
        EXPECT_EQ(programs.arguments(c.program), c.arguments) << c.desktop;
    }
}

// Xfce, openbox and LXDE ship none: the command says so rather than do nothing.
TEST(Commands, WithoutADateAndTimeProgramTheCommandAndTheDoubleClickSaySoInAnErrorBox) {
    platform::testing::StartGuiForTests();
    test_support::app();
    ClockDialog dialog;
    std::vector<platform::testing::ShownMessageBox> boxes;
    // Boxes are collected in this vector until the call with nullptr below, so it has to outlive
    // the capture.
    platform::testing::CaptureMessageBoxes(&boxes);
    {
        // Both ways to the command are tried without a program, the handler itself and a double
        // click on the caption, and each must add one box.
        RecordingPrograms none({});
        dialog.OnDateTime();
        dialog.OnNcLButtonDblClk(HTCAPTION, CPoint(10, 10));
    }
    {
        RecordingPrograms programs({"lxqt-admin-time"});
        dialog.OnDateTime();
        // This program gets no arguments, so its output is empty either way; the count of two
        // boxes below is what shows that this try raised no error.
        EXPECT_EQ(programs.arguments("lxqt-admin-time"), "") << "started";
    }
    platform::testing::CaptureMessageBoxes(nullptr);
    CString expected;
    ASSERT_TRUE(expected.LoadString(IDS_ERR_DATETIME));
    ASSERT_EQ(boxes.size(), 2u) << "one box for each try without a program, none with one";
    for (const auto& box : boxes) {
        EXPECT_EQ(box.caption, "Velomire");
        EXPECT_EQ(box.text, static_cast<LPCSTR>(expected));
        EXPECT_EQ(box.type, MB_ICONERROR);
    }
    // The message has to name programs and packages the user can look for. The first box is
    // enough, since both were just compared with the same string.
    for (const char* named : {"lxqt-admin-time", "lxqt-admin", "time-admin", "gnome-system-tools"})
        EXPECT_NE(boxes[0].text.find(named), std::string::npos) << named;
    DeleteObject(dialog.m_hRgn);
}

// A desktop entry's value as the Desktop Entry Specification reads it: string
// escapes first, then Exec's quoting.
std::string entryValue(const std::string& entry, const std::string& key) {
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);) {
        // Searching at position 0 with the equals sign included matches whole keys only: "Exec"
        // does not match a TryExec line. The first matching line wins.
        if (line.rfind(key + "=", 0) != 0) continue;
        std::string value, raw = line.substr(key.size() + 1);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // The character after a backslash is consumed with it, so two backslashes give one and
            // the second cannot start another escape. A backslash at the very end is kept as it
            // is.
            if (raw[i] == '\\' && i + 1 < raw.size()) {
                const char next = raw[++i];
                value += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
            } else {
                value += raw[i];
            }
        }
        return value;
    }
    // A marker instead of an empty string, so that a missing key is not taken for an empty value.
    return "<missing>";
}

// Expects a value that entryValue has already unescaped. A backslash in a path is therefore
// written as four in the file: entryValue leaves two, and this function one.
std::string execArgument(const std::string& exec) {
    if (exec.size() < 2 || exec.front() != '"' || exec.back() != '"') return "<not one quoted argument>";
    std::string argument;
    for (std::size_t i = 1; i + 1 < exec.size(); ++i) {
        // The bound keeps the closing quote from being taken as an escaped character. In the next
        // branch a doubled percent sign is consumed as a pair, so "100%%" reads as "100%".
        if (exec[i] == '\\' && i + 2 < exec.size())
            argument += exec[++i];
        else if (exec[i] == '%' && exec[i + 1] == '%')
            argument += exec[i++];
        else
            argument += exec[i];
    }
    return argument;
}

class StartupEntry : public ::testing::Test {
protected:
    // Returns the entry's text, or an empty string if no file was written. The autostart folder is
    // not made here; that is left to CreateShortcut.
    std::string write(const std::string& program, const std::string& directory) {
        const std::string link = cwd.path("autostart/Velomire.desktop");
        // An entry from an earlier call would otherwise pass for the result of a write that
        // failed.
        std::filesystem::remove(link);
        ClockDialog::CreateShortcut(link.c_str(), program.c_str(), directory.c_str(), program.c_str(), 0);
        return std::filesystem::exists(link) ? readFile(link) : std::string();
    }
    WorkingDirectory cwd;
};

TEST_F(StartupEntry, EveryProgramPathReadsBackTheSameAndValidates) {
    ASSERT_EQ(std::system("command -v desktop-file-validate >/dev/null 2>&1"), 0) << "desktop-file-utils";
    // Each path after the first holds something the format or an encoding could spoil: a space, a
    // quote, a backslash, a dollar sign, a percent sign, Cyrillic letters or backticks.
    for (const std::string program : {"/opt/Velomire/velomire", "/home/u/my clock/velomire", "/home/u/a\"b/velomire",
                                      "/home/u/back\\slash/velomire", "/home/u/$HOME/velomire", "/home/u/100%/velomire",
                                      "/home/u/Часы/velomire", "/home/u/`x`/velomire"}) {
        const std::string entry = write(program, "/home/u/Персонажи $x");
        ASSERT_FALSE(entry.empty()) << program;
        // Exec goes through both decoders; the other keys carry string escapes but no quoting, so
        // entryValue alone reads them.
        EXPECT_EQ(execArgument(entryValue(entry, "Exec")), program) << entry;
        EXPECT_EQ(entryValue(entry, "TryExec"), program) << "a plain path, not quoted as Exec is: " << entry;
        EXPECT_EQ(entryValue(entry, "Path"), "/home/u/Персонажи $x") << entry;
        EXPECT_EQ(entryValue(entry, "Icon"), "velomire");
        EXPECT_EQ(entryValue(entry, "Type"), "Application");
        EXPECT_EQ(std::system(("desktop-file-validate " + cwd.path("autostart/Velomire.desktop")).c_str()), 0) << entry;
    }
}

// What starts the XDG autostart entries at log-on: systemd's generator (GNOME,
// KDE Plasma) and openbox's session (LXDE too). After an uninstall the entry
// names a program that is gone, and each must skip it.
TEST_F(StartupEntry, TheLogOnSkipsTheEntryOnceItsProgramIsGone) {
    const std::string generator = "/usr/lib/systemd/user-generators/systemd-xdg-autostart-generator";
    const std::string openbox = "/usr/lib/x86_64-linux-gnu/openbox-xdg-autostart";
    ASSERT_TRUE(std::filesystem::exists(generator)) << "systemd";
    ASSERT_TRUE(std::filesystem::exists(openbox)) << "openbox";
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import xdg' 2>/dev/null"), 0) << "python3-xdg, which openbox's needs";
    // A space and Cyrillic letters in the path make the real log-on tools decode the entry as
    // well, not just this file's helpers.
    const std::string program = cwd.path("Мои часы/velomire");
    std::filesystem::create_directories(cwd.path("Мои часы"));
    // The program has to exist and be executable, or the entry would be skipped from the start and
    // the later checks would prove nothing.
    std::ofstream(program) << "#!/bin/sh\n";
    ::chmod(program.c_str(), 0755);
    ASSERT_FALSE(write(program, cwd.path("")).empty());
    // Written in front of a command, these variables hold for that command only. They make the
    // working directory the user's configuration folder, so that its autostart folder is the one
    // searched, and they keep system-wide entries out.
    const std::string environment = "XDG_CONFIG_HOME='" + cwd.path("") + "' XDG_CONFIG_DIRS=/nonexistent ";
    const auto systemdStarts = [&] {
        const std::string units = cwd.path("units");
        // The folder is emptied before each run, so that a unit from the run with the program
        // cannot be found in the run without it.
        std::filesystem::remove_all(units);
        std::filesystem::create_directories(units);
        std::system((environment + generator + " '" + units + "' '" + units + "' '" + units + "' 2>/dev/null").c_str());
        return std::filesystem::exists(units + "/app-Velomire@autostart.service");
    };
    const auto openboxStarts = [&] {
        const std::string listed = cwd.path("listed");
        // With --list the entries are only printed, and "[*]" marks those that would be started.
        std::system((environment + openbox + " --list OPENBOX > '" + listed + "'").c_str());
        return readFile(listed).find("[*] Velomire") != std::string::npos;
    };
    EXPECT_TRUE(systemdStarts()) << "installed, systemd starts it";
    EXPECT_TRUE(openboxStarts()) << "installed, openbox starts it";
    // Only the program goes; the entry stays in place, as after an uninstall.
    std::filesystem::remove(program);
    EXPECT_FALSE(systemdStarts()) << "removed, systemd skips it";
    EXPECT_FALSE(openboxStarts()) << "removed, openbox skips it";
}

TEST_F(StartupEntry, WhatTheFormatCannotCarryWritesNothing) {
    // In turn: a newline in the program's path, a tab in the folder, bytes that are not UTF-8, a
    // path of over 5000 characters, and an empty working folder.
    for (const auto& [program, directory] :
         std::vector<std::pair<std::string, std::string>>{{"/home/u/two\nlines/velomire", "/home/u"},
                                                          {"/home/u/velomire", "/home/u/tab\there"},
                                                          {"/home/u/\xff\xfe/velomire", "/home/u"},
                                                          {"/home/u/" + std::string(5000, 'a'), "/home/u"},
                                                          // a working folder too long to be learnt
                                                          {"/home/u/velomire", ""}}) {
        EXPECT_EQ(write(program, directory), "") << program;
        const std::string folder = cwd.path("autostart");
        // write() also returns an empty string for an empty file, so the folder itself is checked:
        // it may be absent, but must not hold an empty or half-written entry.
        EXPECT_TRUE(!std::filesystem::exists(folder) || std::filesystem::is_empty(folder)) << "nothing is left";
    }
}

// The entry's name is bytes: one that UTF-16 does not carry exactly would be
// written under another name, where the check mark never looks.
TEST_F(StartupEntry, ALinkPathThatDoesNotConvertExactlyWritesNothingAnywhere) {
    for (const std::string folder :
         {"\xff\xfe", "Caf\xe9", "overlong\xc0\xaf", "surrogate\xed\xa0\x80", "cut\xe2\x82"}) {
        const std::string link = cwd.path(folder + "/autostart/Velomire.desktop");
        ClockDialog::CreateShortcut(link.c_str(), "/opt/velomire", "/home/u", "/opt/velomire", 0);
        // The whole directory is checked and not just the link's path, because a wrong conversion
        // would put the entry under a different name.
        EXPECT_TRUE(std::filesystem::is_empty(cwd.path(""))) << "something was written for " << folder;
        // Whatever a failing case wrote is removed, so that it does not fail the cases after it.
        for (const auto& written : std::filesystem::directory_iterator(cwd.path("")))
            std::filesystem::remove_all(written);
    }
    // The counterpart: Cyrillic letters and a byte order mark inside the name are valid UTF-8, so
    // they must be kept exactly and not dropped.
    const std::string link = cwd.path("Часы \xef\xbb\xbf/autostart/Velomire.desktop");
    ClockDialog::CreateShortcut(link.c_str(), "/opt/velomire", "/home/u", "/opt/velomire", 0);
    EXPECT_TRUE(std::filesystem::exists(link)) << "valid UTF-8 is written where it says";
}

}  // namespace
