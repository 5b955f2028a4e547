// The settings file under contention and refusal: writers at once or killed
// midway, the settings lock held elsewhere, and what stands where the file
// should be or cannot be written.
#include "platform/registry/settings_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <utility>

#include "registry_fixture.h"
#include "tests/support/not_a_settings_file.h"
#include "tests/support/test_support.h"

namespace {

using test_support::ConfigHome;

// Each child writes its own complete set of four values as a closing clock
// does: through one key, held from the first value to the close. (Keys opened
// value by value may interleave with another writer's.)
void writeSet(int id) {
    const std::string v = std::to_string(id);
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kSection, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    for (const char* name : {"X", "Y", "Person", "Sound"})
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                       static_cast<DWORD>(v.size() + 1));
    RegCloseKey(key);
}

TEST(Registry, TwoWritersAtOnceLeaveOneCompleteSet) {
    ConfigHome home;
    for (int round = 0; round < 5; ++round) {
        pid_t children[2];
        for (int id = 0; id < 2; ++id) {
            children[id] = ::fork();
            // The child leaves through _exit, so neither the destructors of objects copied from
            // the parent nor the exit handlers run a second time.
            if (children[id] == 0) {
                // Gives both writers of a round different numbers, such as 301 and 302 in round 3,
                // so values of the two sets can be told apart.
                writeSet(100 * round + id + 1);
                ::_exit(0);
            }
        }
        for (pid_t child : children) ::waitpid(child, nullptr, 0);
        const std::string contents = home.readSettings();
        const auto x = queryText("X");
        ASSERT_TRUE(x) << contents;
        // Which writer came last is open; what counts is that all four values come from the same
        // one.
        for (const char* name : {"Y", "Person", "Sound"}) EXPECT_EQ(queryText(name), x) << contents;
    }
}

TEST(Registry, AWriterKilledMidwayNeverLeavesAPartialFile) {
    ConfigHome home;
    // Ensures that a whole value is there even if the first child is killed before it has written
    // anything.
    ASSERT_EQ(setText("Person", std::string(4096, 'a')), ERROR_SUCCESS);
    // The wait before the kill grows from 2 ms to 15.3 ms over the rounds, so that it strikes at
    // different points of a write.
    for (int round = 0; round < 20; ++round) {
        const pid_t child = ::fork();
        if (child == 0) {
            // Length and letter change from one write to the next, so a file made of two writes
            // would show a second letter.
            for (int i = 0;; ++i) setText("Person", std::string(4096 + i % 7, static_cast<char>('b' + i % 20)));
        }
        ::usleep(2000 + 700 * round);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const auto person = queryText("Person");
        ASSERT_TRUE(person) << "round " << round;
        // The shortest value written is 4096 letters and the NUL.
        EXPECT_GE(person->size(), 4097u);
        // The first character unlike the first letter must be the NUL in the last place; anything
        // earlier means a cut or mixed value.
        EXPECT_EQ(person->find_first_not_of((*person)[0]), person->size() - 1) << "one value, written whole";
    }
}

using test_support::Fingerprint;
using test_support::NotASettingsFile;

class SettingsThatAreNotAPlainFile : public ::testing::TestWithParam<NotASettingsFile> {};

// Reading one must never block, and writing must never replace what the user had.
TEST_P(SettingsThatAreNotAPlainFile, ReadAsNoKeyAndAreNeverWritten) {
    ConfigHome home;
    std::filesystem::create_directories(home.dir() + "/Quenbrak");
    GetParam().make(home.settingsPath());
    // Taken before both calls, so a change made by the read would be noticed as well as one made
    // by the write.
    const std::string before = Fingerprint(home.settingsPath());
    EXPECT_EQ(queryText("X"), std::nullopt);
    EXPECT_EQ(setText("X", "5"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Fingerprint(home.settingsPath()), before);
}

INSTANTIATE_TEST_SUITE_P(Registry, SettingsThatAreNotAPlainFile, ::testing::ValuesIn(test_support::kNotSettingsFiles),
                         test_support::NotASettingsFileName);

// A child that holds the settings lock until it is killed.
pid_t HoldLockElsewhere(const std::string& settings) {
    // The child sends a byte only once it has the lock, and the parent waits for that byte. When
    // this function returns a child, the lock is therefore already held.
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        // A flock belongs to the open file, so it shuts out every other process that opens this
        // path for itself.
        const int fd = ::open((settings + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
        ::flock(fd, LOCK_EX);
        (void)::write(ready[1], "x", 1);
        for (;;) ::pause();
    }
    char byte;
    (void)::read(ready[0], &byte, 1);
    ::close(ready[0]);
    ::close(ready[1]);
    // The caller has to kill the child and wait for it, as it never ends by itself.
    return child;
}

TEST(Registry, ALockHeldElsewhereIsWaitedForABoundedTimeAndNothingIsWritten) {
    ConfigHome home;
    home.writeSettings("[Settings]\nX=1\n");
    const pid_t holder = HoldLockElsewhere(home.settingsPath());
    ASSERT_GT(holder, 0);
    EXPECT_EQ(setText("X", "2"), ERROR_ACCESS_DENIED);
    // Zero means that the holder is still running, so the write gave up by itself and did not just
    // outlast the lock.
    EXPECT_EQ(::waitpid(holder, nullptr, WNOHANG), 0) << "the call returned while the lock was still held";
    EXPECT_EQ(home.readSettings(), "[Settings]\nX=1\n");
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // The holder's death closed its descriptor and so released the lock; the lock file it leaves
    // behind does not stand in the way.
    EXPECT_EQ(setText("X", "2"), ERROR_SUCCESS);
    EXPECT_EQ(queryText("X"), std::string("2", 2));
}

// A write that fails says what failed and why, in one line on stderr, and
// never blames another program's lock for it.
struct UnwritableSettings {
    const char* name;
    // Puts the obstacle in place once the settings folder exists. A plain function pointer, so the
    // lambdas below cannot capture anything.
    void (*prepare)(const ConfigHome& home);
    // The system's text for the error, which has to appear in the message.
    const char* reason;
};

void PrintTo(const UnwritableSettings& settings, std::ostream* out) { *out << settings.name; }

class SettingsThatCannotBeWritten : public ::testing::TestWithParam<UnwritableSettings> {};

TEST_P(SettingsThatCannotBeWritten, SayWhyInOneLine) {
    ConfigHome home;
    // With the folder in place, the failure can come only from what the case prepares.
    std::filesystem::create_directories(home.dir() + "/Quenbrak");
    GetParam().prepare(home);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(setText("X", "2"), ERROR_ACCESS_DENIED);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // The message names the settings path the program uses, even when a link or the lock is what
    // failed.
    EXPECT_NE(said.find(home.settingsPath()), std::string::npos) << said;
    EXPECT_NE(said.find(GetParam().reason), std::string::npos) << said;
    EXPECT_EQ(said.find("locked by another program"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Registry, SettingsThatCannotBeWritten,
    ::testing::Values(UnwritableSettings{"ALinkIntoAFolderThatIsGone",
                                         [](const ConfigHome& home) {
                                             // The link can be made although its target's folder
                                             // does not exist; the write then fails there, and the
                                             // missing folder is not created.
                                             std::filesystem::create_symlink(home.dir() + "/gone/Velomire.conf",
                                                                             home.settingsPath());
                                         },
                                         "No such file or directory"},
                      UnwritableSettings{"ALockThatIsAFolder",
                                         [](const ConfigHome& home) {
                                             // A folder cannot be opened for writing, so the lock
                                             // fails at the open and not because someone holds it.
                                             std::filesystem::create_directory(home.settingsPath() + ".lock");
                                         },
                                         "Is a directory"}),
    [](const ::testing::TestParamInfo<UnwritableSettings>& info) { return std::string(info.param.name); });

// A folder the user may not write in is no other program's lock.
TEST(Registry, AFolderTheUserMayNotWriteInIsSaidSo) {
    // Permission bits do not stop root, so the refusal shows only after a change of user.
    if (::getuid() != 0) GTEST_SKIP() << "needs root to become a user the folder refuses";
    ConfigHome home;
    std::filesystem::create_directories(home.dir() + "/Quenbrak");
    ::chmod(home.dir().c_str(), 0755);
    ::chmod((home.dir() + "/Quenbrak").c_str(), 0555);
    // Mode 0755 lets the other user reach the folder, and 0555 lets it enter but create nothing
    // there. The child inherits the environment, so it looks for the same settings file.
    const auto [refused, said] = AsAnotherUser([] { return setText("X", "1") == ERROR_ACCESS_DENIED; });
    EXPECT_TRUE(refused);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("Permission denied"), std::string::npos) << said;
    EXPECT_EQ(said.find("locked by another program"), std::string::npos) << said;
}

// Two clocks on one settings file: one that has written lets the other write.
TEST(Registry, TheLockIsHeldOnlyWhileAKeyWrites) {
    ConfigHome home;
    ASSERT_EQ(setText("X", "1"), ERROR_SUCCESS);
    const pid_t other = ::fork();
    // The parent is still alive here, so the child can write only if the lock was released by
    // closing the key and not by the end of a process.
    if (other == 0) ::_exit(setText("X", "2") == ERROR_SUCCESS ? 0 : 1);
    int status = 0;
    ::waitpid(other, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The parent has to see what the other process wrote, not the value it set itself.
    EXPECT_EQ(queryText("X"), std::string("2", 2));
}

}  // namespace
