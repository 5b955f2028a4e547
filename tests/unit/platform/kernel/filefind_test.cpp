// File search: Windows wildcards without regard to case over the current
// directory or a named folder, the step-by-step protocol, and the one-file lookup.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/filefind.h"
#include "tests/support/working_directory.h"

namespace {

using test_support::WorkingDirectory;

// FindFile says whether anything matched, and FindNextFile moves to an entry and says whether
// another follows. The name is therefore read after the step, and the last entry is still
// collected when the step returns FALSE. The set drops the order, which has a test of its own.
std::set<std::string> NamesFound(const char* pattern) {
    std::set<std::string> names;
    CFileFind finder;
    BOOL more = finder.FindFile(pattern);
    while (more) {
        more = finder.FindNextFile();
        names.insert(finder.GetFileName().str());
    }
    return names;
}

TEST(CFileFind, MatchesWindowsWildcardsIgnoringCase) {
    WorkingDirectory cwd;
    for (const char* name : {"pCat05.bmp", "PDOG12.BMP", "pCat5.bmp", "pab.bmp", "pabc.bmp", "xpCat05.bmp",
                             "pCat05.bmp.bak", "pCat05.bmpx", "p.bmp", "pКот.bmp", "aXbYc", "abc"})
        cwd.writeFile(name);
    struct Case {
        const char* pattern;
        std::set<std::string> expected;
    } cases[] = {
        {"p?*??.bmp", {"pCat05.bmp", "PDOG12.BMP", "pCat5.bmp", "pabc.bmp", "pКот.bmp"}},
        {"PCAT05.BMP", {"pCat05.bmp"}},
        {"p??.bmp", {"pab.bmp"}},       // "?" is one character, so not the 3-letter pКот
        {"p???.bmp", {"pabc.bmp", "pКот.bmp"}},
        {"pкот.bmp", {"pКот.bmp"}},     // case is ignored beyond ASCII too
        {"a*b*c", {"aXbYc", "abc"}},    // "*" takes any run, also none
        {"*.bak", {"pCat05.bmp.bak"}},
        {"nothing*", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(NamesFound(c.pattern), c.expected) << c.pattern;
}

// Two names differing only after a shared beginning are decided by the next folded character:
// "pя01" comes before "PЯЯ01" because 0 sorts before я, and "pЁж01" before "pёЗ01" because ж sorts
// before з. A comparison that kept case would put "PB01" first.
TEST(CFileFind, DeliversNamesSortedIgnoringCase) {
    WorkingDirectory cwd;
    // In the order of the folded code points: я (U+044F) comes before ё (U+0451).
    const std::vector<std::string> sorted = {"pa01.bmp", "PB01.bmp", "pc01.bmp", "pя01.bmp", "PЯЯ01.bmp",
                                             "pЁж01.bmp", "pёЗ01.bmp"};
    // The files are made in reverse, so listing them in order of creation cannot pass by chance.
    for (auto name = sorted.rbegin(); name != sorted.rend(); ++name) cwd.writeFile(*name);
    // Forty more names make it unlikely that an unsorted directory listing happens to be in order.
    // Starting at 100 keeps three digits throughout, so text order and number order agree.
    for (int i = 0; i < 40; ++i) cwd.writeFile("px" + std::to_string(100 + i) + ".bmp");
    std::vector<std::string> names;
    CFileFind finder;
    BOOL more = finder.FindFile("p*.bmp");
    while (more) {
        more = finder.FindNextFile();
        names.push_back(finder.GetFileName().str());
    }
    // The px names belong after the first three and before the Cyrillic ones, since x sorts after
    // c and before я.
    std::vector<std::string> expected(sorted.begin(), sorted.begin() + 3);
    for (int i = 0; i < 40; ++i) expected.push_back("px" + std::to_string(100 + i) + ".bmp");
    expected.insert(expected.end(), sorted.begin() + 3, sorted.end());
    EXPECT_EQ(names, expected);
}

// The text after the last slash is the pattern and the text before it is a folder taken literally.
// So "sub/" has an empty pattern and finds nothing, though the folder holds a file.
TEST(CFileFind, SearchesTheFolderBeforeTheLastSlashAsItIsSpelled) {
    WorkingDirectory cwd;
    std::filesystem::create_directories("sub/deeper");
    // A folder whose own name holds wildcard characters shows that they are not expanded in the
    // folder part.
    std::filesystem::create_directories("c?t*");
    cwd.writeFile("sub/pIn05.bmp");
    cwd.writeFile("c?t*/pWild05.bmp");
    cwd.writeFile("pTop05.bmp");
    struct Case {
        std::string pattern;
        std::string found;  // none: nothing matches
    } cases[] = {
        {"sub/p*.bmp", cwd.path("sub/pIn05.bmp")},
        {"SUB/p*.bmp", ""},  // the folder is spelled as the file system spells it
        {cwd.path("sub") + "/PIN05.BMP", cwd.path("sub/pIn05.bmp")},
        {cwd.path("sub") + "//p*", cwd.path("sub/pIn05.bmp")},
        {"sub/deeper/../p*.bmp", cwd.path("sub/pIn05.bmp")},
        {"sub/../p*.bmp", cwd.path("pTop05.bmp")},
        {"c?t*/p*.bmp", cwd.path("c?t*/pWild05.bmp")},  // wildcards only in the last part
        {"*/p*.bmp", ""},
        {"s?b/p*.bmp", ""},
        {"sub/", ""},
        {"missing/*", ""},
    };
    for (const Case& c : cases) {
        CFileFind finder;
        // FindFile must return FALSE for the rows with an empty path. Those rows stop here, as
        // there is no entry to step to.
        ASSERT_EQ(finder.FindFile(c.pattern.c_str()), !c.found.empty()) << c.pattern;
        if (c.found.empty()) continue;
        // Each of these patterns matches one file, so the first step already reports that nothing
        // follows, yet it must be made before the path can be read.
        EXPECT_FALSE(finder.FindNextFile()) << c.pattern;
        // The path comes back resolved, without the doubled slash or the "..": "sub/../p*.bmp"
        // gives the path of pTop05.bmp in the working directory.
        EXPECT_EQ(finder.GetFilePath().str(), c.found) << c.pattern;
    }
}

TEST(CFileFind, StepsThroughTheEntriesAndDescribesTheLastOne) {
    WorkingDirectory cwd;
    cwd.writeFile("a.b.txt");
    cwd.writeFile("b.txt");
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile("*.txt"));
    EXPECT_EQ(finder.GetFileName(), "") << "nothing is described before the first step";
    // The checks do not depend on which file comes first: the names are compared as a set, and
    // what follows goes by names.back().
    std::vector<std::string> names;
    EXPECT_TRUE(finder.FindNextFile()) << "a second entry follows";
    names.push_back(finder.GetFileName().str());
    EXPECT_FALSE(finder.FindNextFile()) << "the last entry";
    names.push_back(finder.GetFileName().str());
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"a.b.txt", "b.txt"}));
    EXPECT_EQ(finder.GetFilePath().str(), cwd.path(names.back()));
    // Only the last extension goes, so "a.b.txt" becomes "a.b" and not "a".
    EXPECT_EQ(finder.GetFileTitle().str(), names.back() == "a.b.txt" ? "a.b" : "b");
    EXPECT_FALSE(finder.FindNextFile()) << "stepping past the end stays there";
    EXPECT_EQ(finder.GetFileName().str(), names.back());
    // Closing forgets the current entry as well as the search, unlike stepping past the end, which
    // keeps the last entry.
    finder.Close();
    EXPECT_EQ(finder.GetFileName(), "");
    EXPECT_FALSE(finder.FindNextFile());
}

// In ".hidden" the last dot is the first character, which leaves an empty title; "plain" has no
// dot and stays whole.
TEST(CFileFind, TitleDropsTheTextFromTheLastDot) {
    WorkingDirectory cwd;
    struct Case {
        const char* name;
        const char* title;
    } cases[] = {{"pCat05.bmp", "pCat05"}, {"a.b.c", "a.b"}, {".hidden", ""}, {"plain", "plain"}};
    for (const Case& c : cases) {
        // Files of earlier rows stay in the folder. They do not disturb the search, because each
        // name serves as a pattern without wildcards.
        cwd.writeFile(c.name);
        CFileFind finder;
        ASSERT_TRUE(finder.FindFile(c.name));
        finder.FindNextFile();
        EXPECT_EQ(finder.GetFileTitle(), c.title) << c.name;
    }
}

// The answer follows a link to its target. A link to a directory counts as one, while a link whose
// target does not exist is still found but is no directory.
TEST(CFileFind, ReportsDirectoriesAndLinksToThem) {
    WorkingDirectory cwd;
    std::filesystem::create_directory("pDir05.bmp");
    std::filesystem::create_directory_symlink("pDir05.bmp", "pLinkDir05.bmp");
    cwd.writeFile("pFile05.bmp");
    std::filesystem::create_symlink("missing", "pBroken05.bmp");
    struct Case {
        const char* name;
        BOOL directory;
    } cases[] = {{"pDir05.bmp", TRUE}, {"pLinkDir05.bmp", TRUE}, {"pFile05.bmp", FALSE}, {"pBroken05.bmp", FALSE}};
    for (const Case& c : cases) {
        CFileFind finder;
        ASSERT_TRUE(finder.FindFile(c.name)) << c.name;
        finder.FindNextFile();
        EXPECT_EQ(finder.IsDirectory(), c.directory) << c.name;
    }
}

// Unlike CFileFind, this lookup minds case and takes no wildcards.
TEST(FindFirstFileA, FindsOneEntryByItsExactPath) {
    WorkingDirectory cwd;
    cwd.writeFile("Velomire.desktop");
    std::filesystem::create_directory("folder");
    WIN32_FIND_DATAA data{};
    // The search is given a path with its folder, but cFileName must hold the last part alone.
    HANDLE search = FindFirstFileA(cwd.path("Velomire.desktop").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "Velomire.desktop");
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_TRUE(FindClose(search));

    search = FindFirstFileA("folder", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(FindClose(search));

    // In turn: wrong case, no such file, a slash after the name, a wildcard that would fit the
    // existing file, and an empty path.
    for (std::string missing : {cwd.path("velomire.desktop"), cwd.path("Absent.desktop"), cwd.path("folder") + "/",
                                std::string("V*.desktop"), std::string()})
        EXPECT_EQ(FindFirstFileA(missing.c_str(), &data), INVALID_HANDLE_VALUE) << missing;
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

}  // namespace
