// The character catalogue: which files of the current directory enter it, its
// order, names and frame counts taken from paths, and the start-up choice.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "clock/clock_dialog.h"
#include "platform/gdi.h"
#include "platform/kernel_testing.h"
#include "platform/user_testing.h"
#include "res/resource_ids.h"
#include "tests/support/bmp_file.h"
#include "tests/support/test_support.h"
#include "tests/support/working_directory.h"

namespace {

using test_support::ScopedVariable;
using test_support::WorkingDirectory;

// A black 24-bit bitmap.
std::string Bitmap(int width, int height) { return MakeSolidBmp(width, height, '\0'); }

// GetNext returns the entry at pos and moves pos on, to null after the last one. An empty list
// starts with null and gives an empty vector.
std::vector<std::string> Entries(const CStringList& list) {
    std::vector<std::string> entries;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) entries.push_back(list.GetNext(pos).str());
    return entries;
}

TEST(CharacterPaths, NameAndFramesComeFromTheFileName) {
    // The name runs from behind the "p" to the two digits before the last ".", and those digits
    // are the frame count: "pCat05.bmp" gives "Cat" and 5. The folder "/x.y" holds a "." of its
    // own, which must not be taken for the extension's. Only the text counts; none of these files
    // has to exist.
    struct Case {
        const char* path;
        const char* name;
        int frames;
    } cases[] = {
        {"/home/user/pCat05.bmp", "Cat", 5},
        {"/x/PDOG12.BMP", "DOG", 12},
        {"/x.y/pLong Name99.bmp", "Long Name", 99},
        {"pCat05.bmp", "Cat", 5},   // without "/" only the first character goes
        {"/pCat07.bmp", "Cat", 7},  // a file in the root directory
        {"/x/pA01.bmp", "A", 1},
        {"/x/p01.bmp", "", 1},   // nothing left between "p" and the digits
        {"noextension", "", 0},  // no "." at all: nothing read before the text
        {"a.bmp", "", 0},        // no room for two digits before the "."
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClockDialog::CharacterNameFromPath(c.path), c.name) << c.path;
        EXPECT_EQ(ClockDialog::CharacterFramesFromPath(c.path), c.frames) << c.path;
    }
}

TEST(SortStringList, SortsAscendingWithoutRegardToCase) {
    // Compared byte by byte, "P" comes before "p", so PCAT04 and PDOG12 would lead the list.
    // Without regard to case "pant" comes first, and the two cats are ordered by their digits, 04
    // before 05.
    CStringList list;
    for (const char* text : {"/d/pZed01.bmp", "/d/PDOG12.BMP", "/d/pCat05.bmp", "/d/pant03.bmp", "/d/PCAT04.bmp"})
        list.AddTail(text);
    ClockDialog::SortStringList(list);
    const std::vector<std::string> expected = {"/d/pant03.bmp", "/d/PCAT04.bmp", "/d/pCat05.bmp", "/d/PDOG12.BMP",
                                               "/d/pZed01.bmp"};
    EXPECT_EQ(Entries(list), expected);

    // By code point the capital "Я" comes before the small "а", so pЯблоко would land ahead of
    // pарбуз. Only folding the case of Cyrillic letters gives the order expected here.
    CStringList unicode;
    for (const char* text : {"/d/pЯблоко01.bmp", "/d/pарбуз01.bmp", "/d/PZ01.bmp", "/d/pАист01.bmp"})
        unicode.AddTail(text);
    ClockDialog::SortStringList(unicode);
    EXPECT_EQ(Entries(unicode),
              (std::vector<std::string>{"/d/PZ01.bmp", "/d/pАист01.bmp", "/d/pарбуз01.bmp", "/d/pЯблоко01.bmp"}))
        << "case is ignored beyond ASCII too";

    // Sorting whole paths would put /a/pZed01.bmp first. An entry without a folder, such as
    // pDog01.bmp, is its own file name and falls in between the others.
    CStringList folders;
    for (const char* text : {"/a/pZed01.bmp", "/z/pCat05.bmp", "/m/pant03.bmp", "pDog01.bmp"}) folders.AddTail(text);
    ClockDialog::SortStringList(folders);
    EXPECT_EQ(Entries(folders),
              (std::vector<std::string>{"/m/pant03.bmp", "/z/pCat05.bmp", "pDog01.bmp", "/a/pZed01.bmp"}))
        << "by file name, whatever the folder";

    CStringList empty;
    ClockDialog::SortStringList(empty);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(CharacterFolders, AreTheCurrentDirectoryTheUsersDataFolderAndTheSharedOnes) {
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    // The current directory heads each list. A relative path is ignored in both variables: as the
    // data home it gives way to ~/.local/share, and "relative::/d/one" leaves only /d/one, its
    // empty part being skipped too. An unset or empty XDG_DATA_DIRS stands for /usr/local/share
    // and /usr/share.
    struct Case {
        const char* dataHome;
        const char* dataDirs;
        std::vector<std::string> expected;
    } cases[] = {
        {"/d/home",
         "/d/one:/d/two",
         {"", "/d/home/velomire/characters", "/d/one/velomire/characters", "/d/two/velomire/characters"}},
        {"relative",
         "relative::/d/one",
         {"", home + "/.local/share/velomire/characters", "/d/one/velomire/characters"}},
        {nullptr,
         nullptr,
         {"", home + "/.local/share/velomire/characters", "/usr/local/share/velomire/characters",
          "/usr/share/velomire/characters"}},
        {"/d/home",
         "",
         {"", "/d/home/velomire/characters", "/usr/local/share/velomire/characters", "/usr/share/velomire/characters"}},
    };
    for (const Case& c : cases) {
        ScopedVariable dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedVariable dataDirs("XDG_DATA_DIRS", c.dataDirs);
        CStringList folders;
        ClockDialog::CharacterFolders(folders);
        EXPECT_EQ(Entries(folders), c.expected)
            << (c.dataHome ? c.dataHome : "(unset)") << " " << (c.dataDirs ? c.dataDirs : "(unset)");
    }
}

class Characters : public ::testing::Test {
protected:
    // Runs once before the first fixture object is built, so the GUI is already up when the dialog
    // member is constructed.
    static void SetUpTestSuite() { platform::testing::StartGuiForTests(); }
    // Runs after a failed assertion as well, so a resource overridden by one test cannot reach the
    // next.
    void TearDown() override {
        platform::testing::ClearResourceOverrides();
        // The window would own the region; none exists here.
        DeleteObject(dialog.m_hRgn);
    }

    // The catalogue of the current directory.
    std::vector<std::string> scan() {
        dialog.ScanCharacters();
        return Entries(dialog.m_characterFiles);
    }
    // Loads the character for a saved name on a screen of the clock's size.
    BOOL startWith(const char* savedName) {
        // The screen comes first because the character's sprite is created on it. EXPECT is used
        // since ASSERT returns without a value and does not compile in a function that returns
        // BOOL.
        EXPECT_TRUE(dialog.m_screen.Create(&dialog, 150, 150));
        return dialog.LoadStartupCharacter(savedName);
    }
    // The built-in character has an empty name, while the file characters loaded here have one.
    // Its frames are 75 x 100.
    void expectBuiltIn() {
        EXPECT_TRUE(dialog.m_person.IsValid());
        EXPECT_EQ(dialog.m_person.GetName(), "");
        EXPECT_EQ(dialog.m_person.GetFrameWidth(), 75);
        EXPECT_EQ(dialog.m_person.GetHeight(), 100);
    }

    // Declared before the dialog, so the dialog is built with this directory in place and
    // destroyed before it goes.
    WorkingDirectory cwd;
    ClockDialog dialog;
};

TEST_F(Characters, TakesNamedBitmapFilesWithAFrameCount) {
    cwd.writeFile("PDOG12.BMP");
    cwd.writeFile("pCat05.bmp");
    cwd.writeFile("pCat00.bmp");  // no frames
    cwd.writeFile("pCat5.bmp");   // "t5" is no count
    cwd.writeFile("cat05.bmp");
    cwd.writeFile("pCat05.bmp.txt");
    std::filesystem::create_directory("pDir05.bmp");
    // Of the seven entries two remain. pCat00 has no frames, cat05 lacks the "p", the .txt file
    // has the wrong ending, and pDir05.bmp is a folder although its name would fit.
    EXPECT_EQ(scan(), (std::vector<std::string>{cwd.path("pCat05.bmp"), cwd.path("PDOG12.BMP")}));
    EXPECT_EQ(dialog.m_characterFiles.GetBlockSize(), 10);
}

TEST_F(Characters, EachScanStartsAfresh) {
    EXPECT_TRUE(scan().empty());
    cwd.writeFile("pCat05.bmp");
    EXPECT_EQ(scan().size(), 1u);
    std::filesystem::remove("pCat05.bmp");
    EXPECT_TRUE(scan().empty());
}

TEST_F(Characters, TakesAtMostAHundredFilesAndSortsThem) {
    // The names are written from p1000x01 down to p851x01, so the order of creation is no help to
    // the sorting.
    for (int i = 0; i < 150; ++i) cwd.writeFile("p" + std::to_string(1000 - i) + "x01.bmp");
    const std::vector<std::string> entries = scan();
    ASSERT_EQ(entries.size(), 100u);
    // Strictly less also rules out a file listed twice.
    for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_LT(entries[i - 1], entries[i]);
    for (const std::string& entry : entries) EXPECT_TRUE(std::filesystem::is_regular_file(entry)) << entry;
}

TEST_F(Characters, WithMoreThanAHundredFilesTheFirstHundredByNameAreTaken) {
    std::vector<std::string> expected;
    for (int i = 0; i < 150; ++i) {
        // "a" and "A" alternate, so that only an order without regard to case follows the numbers.
        // A comparison of bytes would take the 75 names with "A" first and then 25 with "a",
        // instead of 1000 to 1099.
        const std::string name = "p" + std::string(i % 2 ? "A" : "a") + std::to_string(1000 + i) + "x01.bmp";
        cwd.writeFile(name);
        if (i < 100) expected.push_back(cwd.path(name));
    }
    EXPECT_EQ(scan(), expected);
}

TEST_F(Characters, ReadsTheCurrentDirectoryThenTheUsersFolderThenTheSharedOnesANameOnceAndByFileName) {
    const std::string user = cwd.userFolder(), first = cwd.sharedFolder(1), second = cwd.sharedFolder(2);
    cwd.writeFile("pCat05.bmp");
    WorkingDirectory::writeInto(user, "pcat09.bmp");  // Cat comes from the current directory
    const std::string owl = WorkingDirectory::writeInto(user, "pOwl03.bmp");
    WorkingDirectory::writeInto(first, "pOWL04.bmp");  // Owl comes from the user's folder
    const std::string ant = WorkingDirectory::writeInto(first, "pAnt02.bmp");
    WorkingDirectory::writeInto(second, "pant07.bmp");
    const std::string zebra1 = WorkingDirectory::writeInto(second, "pZebra01.bmp");
    const std::string zebra2 = WorkingDirectory::writeInto(second, "pZebra02.bmp");  // one folder may say it twice
    WorkingDirectory::writeInto(second, "pBad00.bmp");
    // A name found in an earlier folder shuts out the same name in later ones, in any case:
    // pcat09, pOWL04 and pant07 are dropped. Within one folder both Zebra files stay. pBad00 has
    // no frames. What remains is sorted by file name across the folders.
    EXPECT_EQ(scan(), (std::vector<std::string>{ant, cwd.path("pCat05.bmp"), owl, zebra1, zebra2}));
}

// "?" and "*" are legal in a folder's name: only the file name is a pattern.
TEST_F(Characters, AUsersFolderWhosePathHoldsWildcardsIsReadAsItIsSpelled) {
    const std::string home = cwd.path("my*data?");
    ScopedVariable dataHome("XDG_DATA_HOME", home.c_str());
    const std::string cat = WorkingDirectory::writeInto(home + "/velomire/characters", "pCat04.bmp");
    EXPECT_EQ(scan(), std::vector<std::string>{cat});
}

TEST_F(Characters, TheHundredAreTakenFolderByFolder) {
    std::vector<std::string> expected;
    for (int i = 0; i < 60; ++i) {
        const std::string name = "pHere" + std::to_string(100 + i) + "x01.bmp";
        cwd.writeFile(name);
        expected.push_back(cwd.path(name));
    }
    for (int i = 0; i < 60; ++i) {
        const std::string path =
            WorkingDirectory::writeInto(cwd.userFolder(), "pA" + std::to_string(100 + i) + "x01.bmp");
        // The 60 files of the current directory leave room for 40 of the user's, pA100 to pA139.
        // They are put in at the front because the finished list is sorted as a whole and "pA"
        // comes before "pHere".
        if (i < 40) expected.insert(expected.begin() + i, path);
    }
    // This name would sort ahead of the rest, yet it must not appear: the hundred are full before
    // the shared folder's turn.
    WorkingDirectory::writeInto(cwd.sharedFolder(1), "pA000x01.bmp");
    EXPECT_EQ(scan(), expected);
}

TEST_F(Characters, SavedNameFindsACharacterOfTheUsersFolder) {
    WorkingDirectory::writeInto(cwd.userFolder(), "pOwl02.bmp", Bitmap(160, 90));
    WorkingDirectory::writeInto(cwd.sharedFolder(1), "pOwl05.bmp", Bitmap(400, 120));
    EXPECT_TRUE(startWith("owl"));
    EXPECT_EQ(dialog.m_person.GetName(), "Owl");
    EXPECT_EQ(dialog.m_person.GetFrameWidth(), 80) << "the user's pOwl02.bmp: 160 / 2";
}

TEST_F(Characters, SavedNameLoadsTheFirstMatchingFileIgnoringCase) {
    // Written before pCat05 on purpose: the sorted catalogue, not the order of creation, decides
    // which Cat is found first. Were this one loaded, the frames would be 350 / 7 = 50 wide.
    cwd.writeFile("pCat07.bmp", Bitmap(350, 120));
    cwd.writeFile("pCat05.bmp", Bitmap(400, 120));
    cwd.writeFile("PDOG12.BMP", Bitmap(120, 10));
    EXPECT_TRUE(startWith("cat"));
    EXPECT_EQ(dialog.m_person.GetName(), "Cat") << "the name comes from the file";
    EXPECT_EQ(dialog.m_person.GetFrameWidth(), 80) << "pCat05.bmp: 400 / 5";
    EXPECT_EQ(dialog.m_person.GetHeight(), 120);
    EXPECT_EQ(dialog.m_person.GetFrame(), 0u);
}

TEST_F(Characters, WithoutAMatchingFileTheBuiltInCharacterComes) {
    cwd.writeFile("pCat05.bmp", Bitmap(400, 120));
    // The saved text is compared with the bare name "Cat", so neither the name with its digits nor
    // the whole file name finds the file.
    for (const char* saved : {"", "Dog", "Cat05", "pCat05.bmp"}) {
        // Without the release a pass that loaded nothing would still find the character of the
        // pass before and succeed.
        dialog.m_person.Release();
        EXPECT_TRUE(startWith(saved)) << saved;
        expectBuiltIn();
    }
}

TEST_F(Characters, SavedNameMatchesIgnoringCaseInEveryScript) {
    struct Case {
        const char* saved;
        const char* file;
    } cases[] = {
        {"кот", "pКот02.bmp"},
        {"été", "pÉTÉ02.bmp"},
        {"σοφία", "pΣΟΦΊΑ02.bmp"},
    };
    for (const Case& c : cases) {
        // A directory of its own for this pass leaves one file in it to be found.
        WorkingDirectory own;
        own.writeFile(c.file, Bitmap(150, 100));
        dialog.m_person.Release();
        EXPECT_TRUE(startWith(c.saved)) << c.file;
        // 150 / 2 is 75, which is also the width of the built-in character's frames. The name
        // checked next is what tells the two apart, since the built-in one is empty.
        EXPECT_EQ(dialog.m_person.GetFrameWidth(), 75) << c.file;
        EXPECT_NE(dialog.m_person.GetName(), "") << c.file;
    }
}

// Opening a FIFO for reading would wait for a writer for ever.
TEST_F(Characters, AFileThatIsNotARegularFileFallsBackToTheBuiltInCharacter) {
    // The target of the second case's link. Its own name does not fit the catalogue, so it is
    // never a character itself.
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a FIFO", [] { ::mkfifo("pCat05.bmp", 0600); }},
        {"a link to a FIFO", [] { std::filesystem::create_symlink("fifo", "pCat05.bmp"); }},
        {"a link to a device", [] { std::filesystem::create_symlink("/dev/zero", "pCat05.bmp"); }},
    };
    for (const Case& c : cases) {
        // Removes a link itself and not what it points to. In the first pass there is nothing to
        // remove, which is no error.
        std::filesystem::remove("pCat05.bmp");
        c.make();
        dialog.m_person.Release();
        // A refused file still counts as a successful start, because the built-in character is
        // loaded in its place.
        EXPECT_TRUE(startWith("Cat")) << c.what;
        expectBuiltIn();
    }
}

TEST_F(Characters, ABrokenFileFallsBackToTheBuiltInCharacter) {
    // The name is good and gives two frames, so the file enters the catalogue and fails only when
    // it is loaded. It even begins with "BM", the signature of a bitmap.
    cwd.writeFile("pBad02.bmp", "BM not really a bitmap");
    EXPECT_TRUE(startWith("Bad"));
    expectBuiltIn();
}

TEST_F(Characters, WithoutTheBuiltInCharacterNothingIsLoaded) {
    // Takes the built-in bitmap away, the last thing to fall back on, so the start has to report
    // failure. TearDown puts it back.
    platform::testing::OverrideResource("BITMAP", IDB_PUMPKINETTE, std::nullopt);
    EXPECT_FALSE(startWith(""));
    EXPECT_FALSE(dialog.m_person.IsValid());
}

}  // namespace
