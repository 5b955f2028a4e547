// The clock's context menu as a right press builds it: the links of the link
// table, the character files of the moment with their commands and check
// marks, the default item, and the start-at-log-on mark with its command.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel_testing.h"
#include "platform/menu.h"
#include "platform/user_testing.h"
#include "res/resource_ids.h"
#include "tests/support/bmp_file.h"
#include "tests/support/menu_lines.h"
#include "tests/support/test_support.h"
#include "tests/support/working_directory.h"

namespace {

using test_support::withRunningClock;
using test_support::WorkingDirectory;
using Lines = std::vector<std::string>;

// The menu as it was shown, written out level by level.
struct ShownMenu {
    Lines top;
    Lines links;
    Lines characters;
    UINT defaultItem = 0;
    UINT defaultPosition = 0;
};

// Opens the clock's menu with a right press and dismisses it.
ShownMenu openMenu(ClockDialog& clock) {
    ShownMenu shown;
    platform::testing::InterceptPopupMenus([&](HMENU popup, POINT) {
        shown.top = menu_lines::Describe(popup);
        shown.links = menu_lines::Describe(GetSubMenu(popup, 3));
        shown.characters = menu_lines::Describe(GetSubMenu(popup, 5));
        shown.defaultItem = GetMenuDefaultItem(popup, FALSE, GMDI_USEDISABLED);
        shown.defaultPosition = GetMenuDefaultItem(popup, TRUE, GMDI_USEDISABLED);
        return 0u;
    });
    clock.SendMessage(WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(40, 50));
    platform::testing::InterceptPopupMenus(nullptr);
    return shown;
}

// The link items keep their template texts; the titles are in their pictures.
struct LinkTable {
    const char* name;
    std::vector<std::pair<UINT, std::optional<std::string>>> entries;  // over the program's own
    Lines shown;
};

void PrintTo(const LinkTable& table, std::ostream* out) { *out << table.name; }

class ClockMenuLinks : public ::testing::TestWithParam<LinkTable> {};

TEST_P(ClockMenuLinks, ListActiveEntriesAndKeepTheSeparatorAfterTheFirst) {
    WorkingDirectory cwd;
    for (const auto& [id, text] : GetParam().entries) platform::testing::OverrideString(id, text);
    withRunningClock([this](ClockDialog& clock) { EXPECT_EQ(openMenu(clock).links, GetParam().shown); });
    platform::testing::ClearResourceOverrides();
}

INSTANTIATE_TEST_SUITE_P(
    Clock, ClockMenuLinks,
    ::testing::Values(
        LinkTable{"TheProgramsOwnTable",
                  {},
                  {"32774 1", "-", "32775 2", "32776 3", "32777 4", "32778 5", "32779 6", "32780 7"}},
        LinkTable{"FirstEntryWithoutTitle",
                  {{57345, ";https://example.org/"}},
                  {"-", "32775 2", "32776 3", "32777 4", "32778 5", "32779 6", "32780 7"}},
        LinkTable{"AMissingEntryAndOneWithoutSemicolon",
                  {{57346, std::nullopt}, {57347, "Title only"}},
                  {"32774 1", "-", "32777 4", "32778 5", "32779 6", "32780 7"}},
        LinkTable{"EveryEntryActiveTheLastWithAnEmptyAddress",
                  {{57352, "Eight;https://example.org/8"}, {57353, "Nine;https://example.org/9"}, {57354, "Ten;"}},
                  {"32774 1", "-", "32775 2", "32776 3", "32777 4", "32778 5", "32779 6", "32780 7", "32781 8",
                   "32782 9", "32783 10"}}),
    [](const ::testing::TestParamInfo<LinkTable>& info) { return std::string(info.param.name); });

// Which character is current decides the check marks; names are compared
// without regard to letter case, so a file whose name differs only in case is
// checked too.
struct CurrentCharacter {
    const char* name;
    UINT chosen;
    Lines shown;
};

void PrintTo(const CurrentCharacter& current, std::ostream* out) { *out << current.name; }

class ClockMenuCharacters : public ::testing::TestWithParam<CurrentCharacter> {};

TEST_P(ClockMenuCharacters, CheckEveryItemNamedAsTheCurrentCharacter) {
    WorkingDirectory cwd;
    cwd.writeFile("pDog02.bmp", MakeSolidBmp(150, 90));
    cwd.writeFile("pcat07.bmp", MakeSolidBmp(350, 90));
    cwd.writeFile("pCat05.bmp", MakeSolidBmp(250, 90));
    withRunningClock([this](ClockDialog& clock) {
        clock.ScanCharacters();
        clock.OnCharacter(GetParam().chosen);
        EXPECT_EQ(openMenu(clock).characters, GetParam().shown);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Clock, ClockMenuCharacters,
    ::testing::Values(CurrentCharacter{"Pumpkinette",
                                       ID_CHARACTER_BUILTIN,
                                       {"✓ 32787 Pumpkinette", "-", "32788 Cat", "32789 cat", "32790 Dog"}},
                      CurrentCharacter{"CatOfTheCapitalFile",
                                       ID_CHARACTER_FIRST,
                                       {"32787 Pumpkinette", "-", "✓ 32788 Cat", "✓ 32789 cat", "32790 Dog"}},
                      CurrentCharacter{"CatOfTheSmallFile",
                                       ID_CHARACTER_FIRST + 1,
                                       {"32787 Pumpkinette", "-", "✓ 32788 Cat", "✓ 32789 cat", "32790 Dog"}},
                      CurrentCharacter{"Dog",
                                       ID_CHARACTER_FIRST + 2,
                                       {"32787 Pumpkinette", "-", "32788 Cat", "32789 cat", "✓ 32790 Dog"}}),
    [](const ::testing::TestParamInfo<CurrentCharacter>& info) { return std::string(info.param.name); });

// Each opening lists the files there are then, and a command chosen afterwards
// means the entry of the list that menu showed.
TEST(ClockMenu, FilesAddedAndRemovedBetweenOpeningsRenumberTheCharacterCommands) {
    WorkingDirectory cwd;
    cwd.writeFile("pBee03.bmp", MakeSolidBmp(240, 90));
    cwd.writeFile("pOwl04.bmp", MakeSolidBmp(320, 90));
    withRunningClock([&](ClockDialog& clock) {
        EXPECT_EQ(openMenu(clock).characters, (Lines{"✓ 32787 Pumpkinette", "-", "32788 Bee", "32789 Owl"}));

        cwd.writeFile("pAnt02.bmp", MakeSolidBmp(160, 90));
        std::filesystem::remove(cwd.path("pOwl04.bmp"));
        EXPECT_EQ(openMenu(clock).characters, (Lines{"✓ 32787 Pumpkinette", "-", "32788 Ant", "32789 Bee"}));
        clock.OnCharacter(ID_CHARACTER_FIRST + 1);
        EXPECT_EQ(clock.m_person.GetName(), "Bee");
        EXPECT_EQ(clock.m_person.GetFrameWidth(), 80);

        std::filesystem::remove(cwd.path("pAnt02.bmp"));
        EXPECT_EQ(openMenu(clock).characters, (Lines{"32787 Pumpkinette", "-", "✓ 32788 Bee"}));
        clock.OnCharacter(ID_CHARACTER_FIRST + 1);
        EXPECT_EQ(clock.m_person.GetName(), "Bee") << "an entry the list no longer has changes nothing";
    });
}

TEST(ClockMenu, TheDateAndTimeItemIsTheDefaultItem) {
    WorkingDirectory cwd;
    withRunningClock([](ClockDialog& clock) {
        const ShownMenu menu = openMenu(clock);
        EXPECT_EQ(menu.defaultItem, static_cast<UINT>(ID_DATETIME));
        EXPECT_EQ(menu.defaultPosition, 0u);
        ASSERT_FALSE(menu.top.empty());
        EXPECT_EQ(menu.top[0], "32784 Настройка даты/времени");
    });
}

// Every item of the menu's top level, a command or a submenu of commands, has
// its row in the command table, in the menu's order, so that each gets its
// picture and its handler; a row's range is the whole of its submenu.
TEST(ClockCommands, EveryItemOfTheMenuHasItsRowInTheMenusOrder) {
    const std::span<const ClockDialog::Command> commands = ClockDialog::Commands();
    const HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCE(IDR_CONTEXT_MENU));
    const HMENU popup = GetSubMenu(bar, 0);
    std::size_t row = 0;
    for (int position = 0; position < GetMenuItemCount(popup); ++position) {
        const HMENU submenu = GetSubMenu(popup, position);
        if (!submenu && GetMenuItemID(popup, position) == 0) continue;
        ASSERT_LT(row, commands.size()) << "no row for the item at " << position;
        const ClockDialog::Command& command = commands[row++];
        EXPECT_EQ(submenu != nullptr, command.rangeHandler != nullptr) << position;
        EXPECT_EQ(command.handler == nullptr, command.rangeHandler != nullptr) << position << ": one handler";
        const UINT first = submenu ? GetMenuItemID(submenu, 0) : GetMenuItemID(popup, position);
        EXPECT_EQ(command.first, first) << position;
        for (int i = 0; submenu && i < GetMenuItemCount(submenu); ++i) {
            const UINT id = GetMenuItemID(submenu, i);
            if (id != 0) {
                EXPECT_TRUE(id >= command.first && id <= command.last) << id;
            }
        }
    }
    EXPECT_EQ(row, commands.size());
    DestroyMenu(bar);
}

// The start-at-log-on command twice in a row, its check mark read from the
// menu each time. Where the shell has no autostart folder nothing is written
// anywhere (the root folder included) and no mark shows; a folder not made yet
// is made.
struct StartupFolder {
    const char* name;
    bool known;
};

void PrintTo(const StartupFolder& folder, std::ostream* out) { *out << folder.name; }

class ClockMenuAutostart : public ::testing::TestWithParam<StartupFolder> {};

TEST_P(ClockMenuAutostart, TwoCommandsCreateAndDeleteTheEntryAndTheMarkFollows) {
    WorkingDirectory cwd;
    test_support::app();
    AfxWinInit();  // the program's path, as the framework's start learns it
    withRunningClock([&](ClockDialog& clock) {
        if (!GetParam().known) clock.m_startupDir.Empty();
        const std::string folder(clock.m_startupDir);
        EXPECT_EQ(GetParam().known, !folder.empty());
        EXPECT_FALSE(std::filesystem::exists(folder)) << "made by the command, not before";
        const std::string unchecked = "32786 Автозапуск";
        const std::string checked = GetParam().known ? "✓ " + unchecked : unchecked;
        for (const std::string& mark : {checked, unchecked}) {
            clock.OnAutostart();
            EXPECT_EQ(openMenu(clock).top.at(7), mark);
            if (GetParam().known) {
                EXPECT_EQ(std::filesystem::exists(folder + "/Velomire.desktop"), mark == checked);
            }
        }
    });
    EXPECT_TRUE(std::filesystem::is_empty(cwd.path("")));
    for (const char* rootEntry : {"/Velomire.desktop", "/Velomire.lnk"}) {
        EXPECT_FALSE(std::filesystem::exists(rootEntry));
        std::filesystem::remove(rootEntry);
    }
}

INSTANTIATE_TEST_SUITE_P(Clock, ClockMenuAutostart,
                         ::testing::Values(StartupFolder{"FolderNotMadeYet", true},
                                           StartupFolder{"NoFolderAtAll", false}),
                         [](const ::testing::TestParamInfo<StartupFolder>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
