// The registry over the per-user settings file: opening without creating, value
// types, writing atomically and under the settings lock.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/registry.h"
#include "test_support.h"

namespace {

using test_support::ConfigHome;

// setText and queryText both go to this key, which the tests find in the file as the group
// [Settings]; the rest of the path leads to the file itself.
constexpr const char* kSection = "Software\\Quenbrak\\Velomire\\Settings";

// Opens the key, creating it if needed, stores the text as REG_SZ and closes the key again, so
// nothing stays open between two calls. The first failing status is returned, and after a failed
// create there is no key to close.
LONG setText(const char* name, const std::string& text) {
    HKEY key = nullptr;
    LONG status = RegCreateKeyExA(HKEY_CURRENT_USER, kSection, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) return status;
    // The size counts the terminating NUL, so "Cat" is written as 4 bytes.
    status = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
    return status;
}

// Returns the raw bytes of the value, a text's final NUL included, or nullopt if the key or the
// value cannot be read. typeOut stays untouched when the key does not open.
std::optional<std::string> queryText(const char* name, DWORD* typeOut = nullptr) {
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_CURRENT_USER, kSection, &key) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0, size = 0;
    // Without a buffer the call just reports the size, from which the string for the second call
    // is made.
    LONG status = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
    std::string data(size, '\0');
    if (status == ERROR_SUCCESS)
        status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    RegCloseKey(key);
    if (typeOut) *typeOut = type;
    if (status != ERROR_SUCCESS) return std::nullopt;
    return data;
}

TEST(Registry, OpeningNeverCreatesAnything) {
    ConfigHome home;
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, kSection, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    // The failed open must not leave even the directory behind.
    EXPECT_FALSE(std::filesystem::exists(home.dir() + "/Quenbrak"));

    home.writeSettings("[Other]\nX=1\n");
    EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, kSection, &key), ERROR_FILE_NOT_FOUND) << "no [Settings] group";
    // The parent key opens as soon as the file exists, though no group stands for it.
    EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Quenbrak\\Velomire", &key), ERROR_SUCCESS);
    RegCloseKey(key);
    // An empty part, a "..", a slash within a part and a first part other than Software must all
    // be refused, since the parts of a key lead to a path on disk.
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
    ASSERT_EQ(RegQueryValueExA(key, "Person", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 4u) << "the terminating NUL counts";
    // Two bytes cannot hold the 4 of "Cat" and its NUL; the size goes in as the room available and
    // comes back as the room needed.
    char small[2];
    DWORD smallSize = sizeof small;
    EXPECT_EQ(RegQueryValueExA(key, "Person", nullptr, &type, reinterpret_cast<BYTE*>(small), &smallSize),
              ERROR_MORE_DATA);
    EXPECT_EQ(smallSize, 4u);
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST(Registry, TextThatLooksLikeAnotherTypeRoundTripsAsText) {
    ConfigHome home;
    // Several of these begin like the typed values that OtherValueTypesAreDecoded reads; others
    // hold what a line of the file could lose, such as a leading space or a line break.
    const std::string texts[] = {"plain", " 100", "", "dword:00000001", "hex:01", "hex(2):41,00", "\"quoted\"",
                                 "two\nlines\r", "back\\slash", "Кот"};
    int i = 0;
    for (const std::string& text : texts) {
        const std::string name = "V" + std::to_string(i++);
        ASSERT_EQ(setText(name.c_str(), text), ERROR_SUCCESS);
        DWORD type = 0;
        EXPECT_EQ(queryText(name.c_str(), &type), text + '\0') << text;
        EXPECT_EQ(type, REG_SZ) << text;
    }
    // Text that needs no protection stands in the file as it is.
    EXPECT_EQ(home.readSettings().find("V0=plain\n") != std::string::npos, true);
}

TEST(Registry, OtherValueTypesAreDecoded) {
    ConfigHome home;
    home.writeSettings("[Settings]\nD=dword:0000002a\nB=hex:01,ff\nE=hex(2):41,00\nBad=dword:xyz\n");
    DWORD type = 0;
    auto dword = queryText("D", &type);
    ASSERT_TRUE(dword);
    EXPECT_EQ(type, REG_DWORD);
    // A dword comes back as four bytes, lowest first. The explicit length keeps the zeros, at
    // which a plain literal would end.
    EXPECT_EQ(*dword, std::string("\x2a\0\0\0", 4));
    EXPECT_EQ(queryText("B", &type), std::string("\x01\xff", 2));
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(queryText("E", &type), std::string("A\0", 2));
    EXPECT_EQ(type, REG_EXPAND_SZ);
    EXPECT_FALSE(queryText("Bad")) << "an unreadable value is no value";
}

TEST(Registry, WritingKeepsOtherGroupsAndValuesAndLeavesNoTemporaryFiles) {
    ConfigHome home;
    home.writeSettings("[Other]\nA=1\n[Settings]\nX=5\nKeep=yes\n");
    ASSERT_EQ(setText("X", "6"), ERROR_SUCCESS);
    ASSERT_EQ(setText("Y", "7"), ERROR_SUCCESS);
    // X changes in its place, Y goes to the end of its group, and a blank line now parts the
    // groups.
    EXPECT_EQ(home.readSettings(), "[Other]\nA=1\n\n[Settings]\nX=6\nKeep=yes\nY=7\n");
    for (const auto& entry : std::filesystem::directory_iterator(home.dir() + "/Quenbrak")) {
        const std::string name = entry.path().filename();
        EXPECT_TRUE(name == "Velomire.conf" || name == "Velomire.conf.lock") << name;
    }
    // The file separates name and value with "=", so a name may not contain one.
    EXPECT_EQ(setText("bad=name", "x"), ERROR_INVALID_PARAMETER);
}

// Each child writes its own complete set of four values, as a closing clock does.
void writeSet(int id) {
    const std::string v = std::to_string(id);
    for (const char* name : {"X", "Y", "Person", "Sound"}) setText(name, v);
}

TEST(Registry, TwoWritersAtOnceLeaveOneCompleteSet) {
    ConfigHome home;
    for (int round = 0; round < 5; ++round) {
        pid_t children[2];
        for (int id = 0; id < 2; ++id) {
            children[id] = ::fork();
            // The child leaves through _exit, so it neither runs the rest of the test nor destroys
            // the ConfigHome it shares with its parent.
            if (children[id] == 0) {
                // The ids differ from round to round (1 and 2, then 101 and 102), so a value left
                // over from an earlier round does not match the new ones.
                writeSet(100 * round + id + 1);
                ::_exit(0);
            }
        }
        for (pid_t child : children) ::waitpid(child, nullptr, 0);
        const std::string contents = home.readSettings();
        const auto x = queryText("X");
        ASSERT_TRUE(x) << contents;
        for (const char* name : {"Y", "Person", "Sound"}) EXPECT_EQ(queryText(name), x) << contents;
    }
}

TEST(Registry, AWriterKilledMidwayNeverLeavesAPartialFile) {
    ConfigHome home;
    // A whole value is in place before the first kill, so there is something to read even if the
    // child never finishes a write.
    ASSERT_EQ(setText("Person", std::string(4096, 'a')), ERROR_SUCCESS);
    for (int round = 0; round < 20; ++round) {
        const pid_t child = ::fork();
        if (child == 0) {
            // Each value repeats one letter, and lengths run from 4096 to 4102, so a mixture of
            // two writes would show. The pause before the kill grows from 2 to 15.3 milliseconds
            // over the rounds, to strike at different moments.
            for (int i = 0;; ++i) setText("Person", std::string(4096 + i % 7, static_cast<char>('b' + i % 20)));
        }
        ::usleep(2000 + 700 * round);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const auto person = queryText("Person");
        ASSERT_TRUE(person) << "round " << round;
        EXPECT_GE(person->size(), 4097u);
        // The first character that differs from the letter must be the final NUL.
        EXPECT_EQ(person->find_first_not_of((*person)[0]), person->size() - 1) << "one value, written whole";
    }
}

}  // namespace
