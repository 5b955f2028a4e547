// `velomire --add-character` on the terminal: what it prints, and its status.
#include "app/add_character.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/user_testing.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_support.h"
#include "tests/support/working_directory.h"

namespace {

using test_support::ScopedVariable;
using test_support::WorkingDirectory;

// Calls AddCharacter directly, with string streams in place of the terminal, and compares its
// status and wording. Told carries the three results from addCharacter to the checks. Each test
// makes a WorkingDirectory of its own, writes GIFs into it and sends one or more requests; within
// a test the characters written by earlier requests stay, and the later requests rely on that.
struct Told {
    int status;
    std::string out, err;
};

Told addCharacter(const AddCharacterRequest& request) {
    std::ostringstream out, err;
    const int status = AddCharacter(request, out, err);
    return {status, out.str(), err.str()};
}

// A 2 x 2 GIF of the given number of opaque frames, a tenth of a second each.
std::string gif(int frames) {
    // The pixels use index 1 because Gif declares index 0 transparent.
    return fixtures::Gif(2, 2, {{0, 0, 0}, {200, 40, 40}},
                         std::vector<fixtures::GifFrame>(static_cast<std::size_t>(frames), {{1, 1, 1, 1}, 10}));
}

TEST(AddCharacter, SaysWhatItWroteHowToChooseItAndWhenItCutTheLoop) {
    platform::testing::StartGuiForTests();
    WorkingDirectory cwd;
    // The output ends with the settings file's path, so the variable is fixed to make the expected
    // text the same on any machine.
    const ScopedVariable config("XDG_CONFIG_HOME", "/home/someone/.config");
    // 120 frames of a tenth of a second last 12 seconds, which is 21 frames more than the 99 kept.
    cwd.writeFile("long.gif", gif(120));
    const Told told = addCharacter({cwd.path("long.gif"), "Long", 0, false});
    EXPECT_EQ(told.status, 0) << told.err;
    EXPECT_EQ(told.err, "");
    // The height is 3 for a picture 2 pixels high: its top-left corner is opaque, so a transparent
    // row is added above it.
    EXPECT_EQ(told.out,
              "The animation lasts longer than the clock's 99 frames (9.9 seconds): only its start is kept.\n"
              "Wrote " +
                  cwd.userFolder() +
                  "/pLong99.bmp: Long, 99 frames of 2 x 3 pixels.\n"
                  "Choose it in the clock's menu (right click, \"Выбор персонажа\", \"Long\"), or start the clock with "
                  "Person=Long in the [Settings] of\n/home/someone/.config/Quenbrak/Velomire.conf.\n");

    // The same picture under the same name counts as success, not as a clash.
    const Told again = addCharacter({cwd.path("long.gif"), "Long", 0, false});
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.out.find(cwd.userFolder() + "/pLong99.bmp is this character already; nothing was written.\n"),
              std::string::npos)
        << again.out;

    cwd.writeFile("short.gif", gif(3));
    // The name differs from the first in case alone and still clashes. The message quotes the name
    // as it was asked for and the path as it is on disk.
    const Told taken = addCharacter({cwd.path("short.gif"), "long", 0, false});
    EXPECT_EQ(taken.status, 1);
    EXPECT_EQ(taken.out, "");
    EXPECT_EQ(taken.err, "velomire: cannot make a character of '" + cwd.path("short.gif") +
                             "': a character named long is there already (" + cwd.userFolder() +
                             "/pLong99.bmp): --replace replaces it, --name gives another name\n");
}

// "?" and "*" are legal in a folder's name: a character already in such a
// folder is seen, and kept.
TEST(AddCharacter, RefusesANameTakenInAFolderWhosePathHoldsWildcards) {
    platform::testing::StartGuiForTests();
    WorkingDirectory cwd;
    const std::string home = cwd.path("my*data?");
    // Declared after cwd, so it is undone first: it puts back the folder cwd had set, and cwd then
    // restores the original value. In the other order the variable would keep pointing into a
    // removed folder.
    ScopedVariable dataHome("XDG_DATA_HOME", home.c_str());
    cwd.writeFile("cat.gif", gif(4));
    ASSERT_EQ(addCharacter({cwd.path("cat.gif"), "Cat", 0, false}).status, 0);
    // Three frames instead of four would give the file another name, pCat03.bmp beside pCat04.bmp,
    // so the clash can be found just by searching the folder for the character's name.
    cwd.writeFile("other.gif", gif(3));
    const Told taken = addCharacter({cwd.path("other.gif"), "Cat", 0, false});
    EXPECT_EQ(taken.status, 1) << taken.out;
    EXPECT_NE(taken.err.find("a character named Cat is there already"), std::string::npos) << taken.err;
}

TEST(AddCharacter, SaysFirstWhenAPictureTakesLongToRead) {
    platform::testing::StartGuiForTests();
    WorkingDirectory cwd;
    // 2048 x 2048 x 5 is 20,971,520 pixels, which the message rounds down to 20 million.
    cwd.writeFile("big.gif", fixtures::GifOfTinyFrames(2048, 2048, 5));
    cwd.writeFile("small.gif", gif(2));
    const Told big = addCharacter({cwd.path("big.gif"), "Big", 0, false});
    // Matching from the start of the output also fixes the order: the notice comes before the
    // result.
    EXPECT_TRUE(big.out.starts_with("Reading " + cwd.path("big.gif") +
                                    " (2048 x 2048 pixels, 20 million in the frames taken)...\nWrote "))
        << big.out;
    EXPECT_TRUE(addCharacter({cwd.path("small.gif"), "Small", 0, false}).out.starts_with("Wrote ")) << "a small one";
}

}  // namespace
