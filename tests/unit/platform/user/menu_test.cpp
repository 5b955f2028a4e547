// The menu service: template 134 as loaded, items by command and by position,
// pictures, check marks, the default item, and the chosen command's delivery.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/menu_lines.h"
#include "platform/framework.h"
#include "platform/gdi.h"
#include "platform/menu.h"
#include "platform/user_testing.h"

namespace {

// Checks menus as handles first and then the delivery of a chosen command. The fixture loads
// template 134 anew for each of its tests, as a bar whose only item is the popup; the popup's
// submenus sit at positions 3 and 5. The last test runs a dialog, MenuOwner, that logs its calls
// in order, while an intercepting function answers in place of a menu on screen. Its log shows
// that the command comes as a later message and not from within TrackPopupMenu.
const auto textOf = menu_lines::TextOf;
// Gives one line per item: the command and its text, "-" for a separator, or "> " and the text for
// a submenu.
const auto describe = menu_lines::Describe;

class ContextMenuTemplate : public ::testing::Test {
protected:
    void SetUp() override {
        bar = LoadMenuA(nullptr, MAKEINTRESOURCE(134));
        ASSERT_NE(bar, nullptr);
        popup = GetSubMenu(bar, 0);
        ASSERT_NE(popup, nullptr);
    }
    // Destroying the bar destroys its submenus too, so popup is not destroyed separately. A test
    // that destroys the bar itself must leave a live one here.
    void TearDown() override { EXPECT_TRUE(DestroyMenu(bar)); }
    HMENU bar = nullptr;
    HMENU popup = nullptr;
};

TEST_F(ContextMenuTemplate, HoldsTheItemsTheLinksAndTheCharactersInTheirOrder) {
    EXPECT_EQ(GetMenuItemCount(bar), 1);
    // Positions count separators as well, which is why the two submenus are found at 3 and 5.
    const std::vector<std::string> top = {
        "32784 Настройка даты/времени", "-", "32773 О программе...", "> Анимэ Серфинг", "-", "> Выбор персонажа",
        "32900 Звук", "32786 Автозапуск", "-", "32771 Переместить", "-", "32772 Закрыть\tAlt+F4"};
    EXPECT_EQ(describe(popup), top);
    const std::vector<std::string> links = {"32774 1", "-",       "32775 2", "32776 3", "32777 4", "32778 5",
                                            "32779 6", "32780 7", "32781 8", "32782 9", "32783 10"};
    EXPECT_EQ(describe(GetSubMenu(popup, 3)), links);
    const std::vector<std::string> characters = {"32787 Pumpkinette", "-"};
    EXPECT_EQ(describe(GetSubMenu(popup, 5)), characters);
}

TEST_F(ContextMenuTemplate, CallsByCommandReachIntoSubmenusAndByPositionStayInTheMenu) {
    EXPECT_EQ(textOf(popup, 32787, MF_BYCOMMAND), "Pumpkinette");
    EXPECT_EQ(textOf(popup, 5, MF_BYPOSITION), "Выбор персонажа");
    // The command sits in the submenu at position 3, though the call names the popup: its 11 items
    // become 10, and a second search finds nothing.
    EXPECT_TRUE(RemoveMenu(popup, 32781, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(popup, 3)), 10);
    EXPECT_FALSE(RemoveMenu(popup, 32781, MF_BYCOMMAND)) << "gone already";
    EXPECT_TRUE(AppendMenuA(GetSubMenu(popup, 5), MF_STRING, 32788, "Cat"));
    EXPECT_EQ(textOf(popup, 32788, MF_BYCOMMAND), "Cat");
}

TEST_F(ContextMenuTemplate, AnItemTurnedIntoAPictureKeepsItsSubmenuAndItsCommand) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 200, 20, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HMENU characters = GetSubMenu(popup, 5);
    EXPECT_TRUE(ModifyMenuA(popup, 5, MF_BYPOSITION | MF_BITMAP, 5, picture));
    // The submenu's handle must stay the same, since an item changed without MF_POPUP keeps the
    // submenu it has.
    EXPECT_EQ(GetSubMenu(popup, 5), characters) << "by position, without MF_POPUP";
    EXPECT_TRUE(ModifyMenuA(popup, 32787, MF_BYCOMMAND | MF_BITMAP | MF_CHECKED, 32787, picture));
    EXPECT_EQ(GetMenuItemID(characters, 0), 32787u);
    // The state equals MF_CHECKED exactly, so the bitmap flag is not reported with it.
    EXPECT_EQ(GetMenuState(popup, 32787, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(GetMenuState(popup, 32900, MF_BYCOMMAND), MF_UNCHECKED);
    EXPECT_TRUE(DestroyMenu(bar));
    // A new bar is loaded because TearDown destroys one. From here popup and characters name menus
    // that are gone, so they must not be used again.
    bar = LoadMenuA(nullptr, MAKEINTRESOURCE(134));  // the bitmap outlives the menu: the menu never frees it
    EXPECT_TRUE(DeleteObject(picture));
}

TEST_F(ContextMenuTemplate, TheDefaultItemIsFoundByCommandOrByPosition) {
    // All bits set is the answer for a menu without a default item, as 0 is a valid position.
    EXPECT_EQ(GetMenuDefaultItem(popup, FALSE, GMDI_USEDISABLED), static_cast<UINT>(-1));
    EXPECT_TRUE(SetMenuDefaultItem(popup, 32784, FALSE));
    EXPECT_EQ(GetMenuDefaultItem(popup, FALSE, GMDI_USEDISABLED), 32784u);
    // Asked by position, the same item is 0, the first in the popup.
    EXPECT_EQ(GetMenuDefaultItem(popup, TRUE, GMDI_USEDISABLED), 0u);
    // Unlike RemoveMenu or ModifyMenuA by command, this search stays in the given menu.
    EXPECT_FALSE(SetMenuDefaultItem(popup, 32787, FALSE)) << "an item of a submenu is not the popup's own";
}

// A window that opens menu 134 at a right press.
struct MenuOwner : CDialog {
    MenuOwner() : CDialog(102) {}
    std::vector<std::string> calls;
    // The menu is a local that is destroyed when the handler returns, so the command has to reach
    // the dialog without it. The log entry is made after TrackPopupMenu and marks the moment the
    // call came back.
    void OnNcRButtonDown(UINT, CPoint at) {
        CMenu menu;
        menu.LoadMenu(134);
        menu.GetSubMenu(0)->TrackPopupMenu(0, at.x, at.y, this);
        calls.push_back("menu closed at " + std::to_string(at.x) + "," + std::to_string(at.y));
    }
    void OnSound() { calls.push_back("sound"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MenuOwner, CDialog)
    ON_WM_NCRBUTTONDOWN()
    ON_COMMAND(32900, OnSound)
END_MESSAGE_MAP()

TEST(PopupMenus, TheChosenCommandArrivesAfterTheCallerHasReturned) {
    platform::testing::StartGuiForTests();
    MenuOwner owner;
    std::vector<POINT> shownAt;
    // The intercepting function captures this by reference, so changing it between two presses
    // changes what the next menu answers.
    UINT choice = 32900;
    platform::testing::InterceptPopupMenus([&](HMENU menu, POINT at) {
        shownAt.push_back(at);
        EXPECT_EQ(GetMenuItemCount(menu), 12);
        return choice;
    });
    // Queued before DoModal, which does not return until EndDialog is called.
    platform::testing::RunSoon([&] {
        owner.SendMessage(WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(1300, 700));
        choice = 0;  // dismissed
        // The coordinates travel as 16-bit halves, so -20 tests that the sign survives the
        // packing.
        owner.SendMessage(WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(-20, 5));
        // Ending the dialog is put off so that the posted command can still be delivered to it.
        platform::testing::RunSoon([&] { owner.EndDialog(IDOK); }, 20);
    });
    owner.DoModal();
    // The function refers to this test's locals and must be removed before they go out of scope.
    platform::testing::InterceptPopupMenus(nullptr);
    // "sound" was chosen in the first menu but comes after the second, which proves the posting:
    // both presses were sent without returning to the loop. The dismissed menu adds no command.
    const std::vector<std::string> expected = {"menu closed at 1300,700", "menu closed at -20,5", "sound"};
    EXPECT_EQ(owner.calls, expected);
    ASSERT_EQ(shownAt.size(), 2u);
    EXPECT_EQ(shownAt[1].x, -20);
}

}  // namespace
