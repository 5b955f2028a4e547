// The program's one way of replacing a file: whole or not at all, with the
// mode asked for, and no temporary file left either way.
#include "platform/kernel/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/support/working_directory.h"

namespace {

using test_support::WorkingDirectory;

// Bare names in a set, so a comparison does not depend on directory order and one stray entry
// makes it fail.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

mode_t modeOf(const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    // Drops the file type bits and keeps the permission, set-id and sticky bits, so the result
    // compares directly with a mode such as 0644.
    return status.st_mode & 07777;
}

TEST(ReplaceFileWhole, WritesTheFileWithItsModeMakingTheFolderAndLeavingNothingElse) {
    WorkingDirectory cwd;
    const std::string folder = cwd.path("a/b");
    EXPECT_EQ(platform::ReplaceFileWhole(folder + "/entry", "first", 0600), 0);
    // This call finds a file with mode 0600 and must leave 0644: the mode asked for wins over that
    // of the file replaced.
    EXPECT_EQ(platform::ReplaceFileWhole(folder + "/entry", "second", 0644), 0);
    EXPECT_EQ(contents(folder + "/entry"), "second");
    EXPECT_EQ(modeOf(folder + "/entry"), 0644u);
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"entry"}));
}

TEST(ReplaceFileWhole, AFailedRenameSaysWhyAndLeavesTheTargetAndNoTemporaryFile) {
    WorkingDirectory cwd;
    std::filesystem::create_directories(cwd.path("taken/inside"));
    // A rename cannot put a plain file over a folder, so the call has to hand back the error and
    // clear up whatever it wrote beside the target.
    EXPECT_NE(platform::ReplaceFileWhole(cwd.path("taken"), "bytes", 0644), 0) << "a folder stands there";
    EXPECT_TRUE(std::filesystem::is_directory(cwd.path("taken/inside")));
    EXPECT_EQ(namesIn(cwd.path("")), (std::set<std::string>{"taken"}));
    cwd.writeFile("file");
    EXPECT_EQ(platform::ReplaceFileWhole(cwd.path("file/below"), "bytes", 0644), ENOTDIR) << "a file stands there";
}

TEST(ReplaceFileWhole, KnowsItsTemporaryFilesAndThoseOfTheEarlierShape) {
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {".Velomire.conf.Ab12Cd", true},  {"Velomire.conf.Ab12Cd", true}, {"Velomire.conf.bak", false},
        {".Velomire.conf.a-b_cd", false}, {"Other.conf.Ab12Cd", false},   {".Velomire.conf.Ab12Cde", false},
        {"Velomire.conf", false},         {".Velomire.conf.lock", false},
    };
    // A dot and exactly six letters or digits after the target's name mark a temporary file, with
    // or without a leading dot. "Ab12Cd" fits, "Ab12Cde" is one too long, and "a-b_cd" has the
    // length but not the characters.
    for (const auto& c : cases) EXPECT_EQ(platform::IsTemporaryFor(c.name, "Velomire.conf"), c.temporary) << c.name;
}

}  // namespace
