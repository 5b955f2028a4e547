// The registry over the per-user settings file: opening without creating, value
// types, writing atomically, and where the file is.
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "platform/kernel/xdg.h"
#include "registry_fixture.h"
#include "tests/support/test_support.h"

namespace {

using test_support::ConfigHome;
using test_support::ScopedVariable;

TEST(Registry, OpeningNeverCreatesAnything) {
    ConfigHome home;
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, kSection, &key), ERROR_FILE_NOT_FOUND);
    // A failed open leaves the caller's handle null.
    EXPECT_EQ(key, nullptr);
    EXPECT_FALSE(std::filesystem::exists(home.dir() + "/Quenbrak"));

    home.writeSettings("[Other]\nX=1\n");
    EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, kSection, &key), ERROR_FILE_NOT_FOUND) << "no [Settings] group";
    // The parent key needs only the file, so it opens even though the group for the last part of
    // the path is missing.
    EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Quenbrak\\Velomire", &key), ERROR_SUCCESS);
    RegCloseKey(key);
    // In turn: an empty part, a ".." part, a slash within a part, and a path that does not begin
    // with Software. Parts of the key become parts of a file path, so none of these may get
    // through.
    for (const char* bad : {"Software\\\\Velomire\\Settings", "Software\\..\\Velomire\\Settings",
                            "Software\\Quenbrak\\a/b\\Settings", "Other\\Quenbrak\\Velomire\\Settings"})
        EXPECT_NE(RegOpenKeyA(HKEY_CURRENT_USER, bad, &key), ERROR_SUCCESS) << bad;
}

TEST(Registry, QueryReportsSizeFirstAndRefusesASmallBuffer) {
    ConfigHome home;
    ASSERT_EQ(setText("Person", "Cat"), ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, kSection, &key), ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    // A null buffer asks for the type and the size alone.
    ASSERT_EQ(RegQueryValueExA(key, "Person", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 4u) << "the terminating NUL counts";
    char small[2];
    DWORD smallSize = sizeof small;
    EXPECT_EQ(RegQueryValueExA(key, "Person", nullptr, &type, reinterpret_cast<BYTE*>(small), &smallSize),
              ERROR_MORE_DATA);
    // The size is set to what is needed, not to what would fit, so the caller can try again with a
    // buffer of 4 bytes.
    EXPECT_EQ(smallSize, 4u);
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST(Registry, TextThatLooksLikeAnotherTypeRoundTripsAsText) {
    ConfigHome home;
    // Texts that would come back changed if written as they are: some read as another type's
    // prefix, others have a leading space, quotes, a backslash or line ends that the file's syntax
    // would swallow.
    const std::string texts[] = {"plain",       " 100",         "",           "dword:00000001",
                                 "hex:01",      "hex(2):41,00", "\"quoted\"", "two\nlines\r",
                                 "back\\slash", "Кот"};
    int i = 0;
    for (const std::string& text : texts) {
        const std::string name = "V" + std::to_string(i++);
        ASSERT_EQ(setText(name.c_str(), text), ERROR_SUCCESS);
        DWORD type = 0;
        // The terminating NUL was stored with the text, so it is part of what comes back.
        EXPECT_EQ(queryText(name.c_str(), &type), text + '\0') << text;
        EXPECT_EQ(type, REG_SZ) << text;
    }
    // Text that needs no escaping stays readable in the file, without quotes.
    EXPECT_EQ(home.readSettings().find("V0=plain\n") != std::string::npos, true);
}

TEST(Registry, OtherValueTypesAreDecoded) {
    ConfigHome home;
    home.writeSettings("[Settings]\nD=dword:0000002a\nB=hex:01,ff\nE=hex(2):41,00\nBad=dword:xyz\n");
    DWORD type = 0;
    auto dword = queryText("D", &type);
    ASSERT_TRUE(dword);
    EXPECT_EQ(type, REG_DWORD);
    // A dword is handed out as four bytes, lowest first: 0x2a gives 2a 00 00 00. The explicit
    // length keeps the NULs in the expected string.
    EXPECT_EQ(*dword, std::string("\x2a\0\0\0", 4));
    EXPECT_EQ(queryText("B", &type), std::string("\x01\xff", 2));
    EXPECT_EQ(type, REG_BINARY);
    // The two listed bytes are the whole value; no further NUL is added.
    EXPECT_EQ(queryText("E", &type), std::string("A\0", 2));
    EXPECT_EQ(type, REG_EXPAND_SZ);
    EXPECT_FALSE(queryText("Bad")) << "an unreadable value is no value";
}

TEST(Registry, WritingKeepsOtherGroupsAndValuesAndLeavesNoTemporaryFiles) {
    ConfigHome home;
    home.writeSettings("[Other]\nA=1\n[Settings]\nX=5\nKeep=yes\n");
    ASSERT_EQ(setText("X", "6"), ERROR_SUCCESS);
    ASSERT_EQ(setText("Y", "7"), ERROR_SUCCESS);
    // X changes on its own line, while the new Y goes to the end of its group.
    EXPECT_EQ(home.readSettings(), "[Other]\nA=1\n[Settings]\nX=6\nKeep=yes\nY=7\n");
    for (const auto& entry : std::filesystem::directory_iterator(home.dir() + "/Quenbrak")) {
        const std::string name = entry.path().filename();
        // The lock file is meant to stay after a write; only temporary files have to be gone.
        EXPECT_TRUE(name == "Velomire.conf" || name == "Velomire.conf.lock") << name;
    }
    // The first '=' of a line ends the name, so such a name could not be read back.
    EXPECT_EQ(setText("bad=name", "x"), ERROR_INVALID_PARAMETER);
}

TEST(Registry, ANameGivenTwiceHasItsLastValueAndAWriteLeavesOneLine) {
    struct Case {
        const char* file;
        // The new value takes the place of the last line with that name and the earlier ones go,
        // even across two [Settings] groups. The X in [Other] is a different value and stays.
        const char* afterWrite;
    } cases[] = {
        {"[Settings]\nX=1\nX=2\n", "[Settings]\nX=9\n"},
        {"[Settings]\nX=1\nY=5\nX=2\n", "[Settings]\nY=5\nX=9\n"},
        {"[Settings]\nX=1\n[Other]\nX=7\n[Settings]\nX=2\n", "[Settings]\n[Other]\nX=7\n[Settings]\nX=9\n"},
    };
    for (const Case& c : cases) {
        ConfigHome home;
        home.writeSettings(c.file);
        EXPECT_EQ(queryText("X"), std::string("2\0", 2)) << c.file;
        ASSERT_EQ(setText("X", "9"), ERROR_SUCCESS);
        EXPECT_EQ(home.readSettings(), c.afterWrite) << c.file;
    }
}

TEST(Registry, ARewriteKeepsEveryLineItDoesNotChange) {
    ConfigHome home;
    const std::string kept = "# written by hand\r\n; an old comment\n\nstray text\n[Settings]\r\n# where it stands\n";
    home.writeSettings(kept + "X=5\r\n=no name\n\n[Other]\nA=1\n");
    ASSERT_EQ(setText("Person", "Cat"), ERROR_SUCCESS);
    ASSERT_EQ(setText("X", "6"), ERROR_SUCCESS);
    // The rewritten X line loses its CR, while untouched lines keep theirs. Person goes behind the
    // group's last line with content, so the blank line still separates the groups.
    EXPECT_EQ(home.readSettings(), kept + "X=6\n=no name\nPerson=Cat\n\n[Other]\nA=1\n");
}

TEST(Registry, WritingThroughASymbolicLinkKeepsTheLinkAndTheMode) {
    ConfigHome home;
    const std::string target = home.dir() + "/dotfiles/velomire.conf";
    std::filesystem::create_directories(home.dir() + "/dotfiles");
    std::filesystem::create_directories(home.dir() + "/Quenbrak");
    { std::ofstream(target) << "[Settings]\nX=1\n"; }
    ::chmod(target.c_str(), 0644);
    // A relative link counts from the folder it stands in, not from the working directory, so the
    // writer has to resolve it that way.
    std::filesystem::create_symlink("../dotfiles/velomire.conf", home.settingsPath());
    ASSERT_EQ(setText("X", "2"), ERROR_SUCCESS);
    // Renaming over the link's own path would put a plain file in its place; the file it points to
    // must be replaced instead.
    EXPECT_TRUE(std::filesystem::is_symlink(home.settingsPath()));
    EXPECT_EQ(home.readSettings(), "[Settings]\nX=2\n");
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    // The lock does not appear here either, as this folder may hold nothing but the target.
    for (const auto& entry : std::filesystem::directory_iterator(home.dir() + "/dotfiles"))
        EXPECT_EQ(entry.path().filename(), "velomire.conf") << "no temporary file is left";
}

TEST(Registry, ValuesSetOnAKeyReachTheFileTogether) {
    ConfigHome home;
    home.writeSettings("[Settings]\nX=1\nY=1\n");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kSection, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (const char* name : {"X", "Y"})
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>("2"), 2), ERROR_SUCCESS);
    // Values set on an open key wait in the key; the file still has both old ones until a flush or
    // a close.
    EXPECT_EQ(home.readSettings(), "[Settings]\nX=1\nY=1\n");
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Y", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    // Both values go out in one write, so a reader finds the old pair or the new pair and no
    // mixture.
    EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    EXPECT_EQ(home.readSettings(), "[Settings]\nX=2\nY=2\n");
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

// A writer killed between its temporary file and the rename leaves the file
// behind; the next writer removes it, and nothing else of that shape.
TEST(Registry, TheNextWriterRemovesTemporaryFilesAKilledWriterLeft) {
    ConfigHome home;
    home.writeSettings("[Settings]\nX=1\n");
    const std::string folder = home.dir() + "/Quenbrak/";
    // Only the first two end in a dot and six letters or digits. The others have another ending or
    // belong to another file and must survive.
    for (const char* name : {"Velomire.conf.Ab12Cd", "Velomire.conf.zzzzzz", "Velomire.conf.bak",
                             "Velomire.conf.a-b_cd", "Other.conf.Ab12Cd"})
        std::ofstream(folder + name) << "x";
    ASSERT_EQ(setText("X", "2"), ERROR_SUCCESS);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"Velomire.conf", "Velomire.conf.lock", "Velomire.conf.bak",
                                            "Velomire.conf.a-b_cd", "Other.conf.Ab12Cd"}));
}

TEST(XdgConfigHome, ComesFromTheEnvironmentElseTheUsersHome) {
    // The password database is the last resort, so the expected path is taken from the same place.
    const std::string userHome = ::getpwuid(::getuid())->pw_dir;
    struct Case {
        const char* xdg;
        const char* home;
        // A relative or empty variable counts as unset: "relative" in XDG_CONFIG_HOME falls back
        // to HOME, and in HOME to the password database. A null pointer stands for a variable that
        // is not set.
        std::string expected;
    } cases[] = {
        {"/x/config", "/h", "/x/config"}, {"relative", "/h", "/h/.config"},
        {nullptr, "/h", "/h/.config"},    {nullptr, nullptr, userHome + "/.config"},
        {"", "", userHome + "/.config"},  {nullptr, "relative", userHome + "/.config"},
    };
    for (const Case& c : cases) {
        ScopedVariable xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(platform::XdgConfigHome(), c.expected)
            << "XDG_CONFIG_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

// A user the password database does not know, without HOME: nothing is written
// anywhere, and standard error says so once.
TEST(XdgConfigHome, WithoutAnyHomeSettingsAreNotWrittenAndThatIsSaidOnce) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to become a user without a home";
    // The body runs in a child process, so the removed variables and the changed user do not reach
    // the other tests.
    const auto [refused, said] = AsAnotherUser([] {
        ::unsetenv("HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        // Two writes and a read all fail here, yet the child may print only one line, so the
        // message must not come once per call.
        return setText("X", "1") != ERROR_SUCCESS && setText("Y", "1") != ERROR_SUCCESS && !queryText("X");
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("settings are not saved"), std::string::npos) << said;
}

}  // namespace
