// `velomire --list-characters` and `--remove-character` on the terminal.
#include "app/character_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "platform/user_testing.h"
#include "tests/support/working_directory.h"

namespace {

using test_support::WorkingDirectory;

// Checks the listing and removal of characters against four folders filled with empty files. The
// fixture lays the files out afresh before each test, in the current directory, the user's folder
// and two shared ones; list and remove then run the commands and gather status and text into Told.
// The tests compare whole messages and look at the disk to see which files went.
struct Told {
    int status;
    std::string out, err;
};

Told list() {
    std::ostringstream out;
    // ListCharacters takes a single stream, so the error text in the result is left empty.
    const int status = ListCharacters(out);
    return {status, out.str(), ""};
}

Told remove(const std::string& name) {
    std::ostringstream out, err;
    const int status = RemoveCharacter(name, out, err);
    return {status, out.str(), err.str()};
}

// The working directory's Cat hides the user's, which hides the shipped one.
class CharacterCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::testing::StartGuiForTests(); }
    void SetUp() override {
        // The file has no contents: the name and frame count in the listing come from the file
        // name, pOwl03.bmp giving Owl with 3 frames.
        cwd.writeFile("pOwl03.bmp");
        WorkingDirectory::writeInto(cwd.userFolder(), "pCat04.bmp");
        WorkingDirectory::writeInto(cwd.userFolder(), "pDog01.bmp");
        // Shares its name with the user's Cat but has 6 frames instead of 4, so the listing shows
        // which of the two won.
        WorkingDirectory::writeInto(cwd.sharedFolder(1), "pCat06.bmp");
        WorkingDirectory::writeInto(cwd.sharedFolder(2), "pGhost06.bmp");
    }
    WorkingDirectory cwd;
};

TEST_F(CharacterCommands, TheListIsTheMenusCharactersWithTheirFramesAndFolders) {
    const Told told = list();
    EXPECT_EQ(told.status, 0);
    // The built-in character comes first and the others follow by name, whatever their folder; Cat
    // appears once. The path of an empty name ends in a slash, which the last entry cuts off.
    EXPECT_EQ(told.out,
              "Pumpkinette\t2 frames\tbuilt in\n"
              "Cat\t4 frames\t" +
                  cwd.userFolder() +
                  "\n"
                  "Dog\t1 frame\t" +
                  cwd.userFolder() +
                  "\n"
                  "Ghost\t6 frames\t" +
                  cwd.sharedFolder(2) +
                  "\n"
                  "Owl\t3 frames\t" +
                  cwd.path("").substr(0, cwd.path("").size() - 1) + "\n");
}

TEST_F(CharacterCommands, ARemovalTakesTheUsersOwnFilesAndSaysWhatTheMenuOffersInstead) {
    // The lower-case name finds pCat04.bmp, so case does not matter here.
    const Told told = remove("cat");
    EXPECT_EQ(told.status, 0) << told.err;
    EXPECT_EQ(told.out, "Removed " + cwd.userFolder() + "/pCat04.bmp.\nThe menu now offers the Cat of " +
                            cwd.sharedFolder(1) + ".\n");
    EXPECT_FALSE(std::filesystem::exists(cwd.userFolder() + "/pCat04.bmp"));
    EXPECT_TRUE(std::filesystem::exists(cwd.sharedFolder(1) + "/pCat06.bmp"));
    // No other folder has a Dog, so the sentence about what the menu offers instead is absent.
    EXPECT_EQ(remove("Dog").out, "Removed " + cwd.userFolder() + "/pDog01.bmp.\n");
}

TEST_F(CharacterCommands, WhatIsNotTheUsersOwnIsNotRemoved) {
    // The reasons differ: a file outside the user's folder is named with its path, the built-in
    // character has no file, and Bat exists nowhere.
    const struct {
        const char* name;
        std::string why;
    } cases[] = {
        {"Ghost", "it is not one of yours (" + cwd.sharedFolder(2) + "/pGhost06.bmp); only " + cwd.userFolder() +
                      " is yours to change"},
        {"Owl",
         "it is not one of yours (" + cwd.path("pOwl03.bmp") + "); only " + cwd.userFolder() + " is yours to change"},
        {"pumpkinette", "it is built in"},
        {"Bat", "there is none of that name in " + cwd.userFolder()},
    };
    for (const auto& c : cases) {
        const Told told = remove(c.name);
        EXPECT_EQ(told.status, 1) << c.name;
        // The message repeats the name as typed, so the built-in character appears in lower case.
        EXPECT_EQ(told.err, "velomire: cannot remove the character " + std::string(c.name) + ": " + c.why + "\n");
        EXPECT_EQ(told.out, "");
    }
    // A refusal must also leave the files where they were.
    EXPECT_TRUE(std::filesystem::exists(cwd.sharedFolder(2) + "/pGhost06.bmp"));
    EXPECT_TRUE(std::filesystem::exists(cwd.path("pOwl03.bmp")));
}

}  // namespace
