// The clock's context menu: built anew at every right press from menu 134,
// every item a picture with its icon, the links from the link table, the
// character files of the working directory, check marks from the current state.
#include <memory>

#include "clock/clock_dialog.h"
#include "menu/link_table.h"
#include "menu/menu_bitmap.h"
#include "res/resource_ids.h"

namespace {

constexpr int kTopLevelWidth = 200;
constexpr int kSubmenuWidth = 250;
// Zero-based positions in the popup; they must follow the order of the menu resource.
constexpr UINT kLinksPosition = 3;
constexpr UINT kCharactersPosition = 5;
constexpr int kLinkCount = 10;

struct TopLevelItem {
    UINT item;
    UINT flags;
    UINT icon;
};

// In the order they are rendered; the links and the characters are addressed
// by position, the rest by command.
constexpr TopLevelItem kTopLevel[] = {
    {ID_DATETIME, MF_BYCOMMAND, IDB_MENU_DATETIME},  {ID_ABOUT, MF_BYCOMMAND, IDB_MENU_ABOUT},
    {kLinksPosition, MF_BYPOSITION, IDB_MENU_LINKS}, {kCharactersPosition, MF_BYPOSITION, IDB_MENU_CHARACTER},
    {ID_SOUND, MF_BYCOMMAND, IDB_MENU_SOUND},        {ID_AUTOSTART, MF_BYCOMMAND, IDB_MENU_AUTOSTART},
    {ID_MOVE, MF_BYCOMMAND, IDB_MENU_MOVE},          {ID_CLOSE, MF_BYCOMMAND, IDB_MENU_CLOSE},
};

}  // namespace

// Each item is first given its picture, then the menu is shown, then everything is torn down.
// Items stay addressed through the popup even when they sit in a submenu, because a lookup by
// command searches the submenus too.
void ClockDialog::OnNcRButtonDown(UINT, CPoint point) {
    CMenu menu;
    menu.LoadMenu(IDR_CONTEXT_MENU);
    CMenu* popup = menu.GetSubMenu(0);
    popup->SetDefaultItem(ID_DATETIME);

    // A menu does not own the bitmaps it shows, so these arrays must live until TrackPopupMenu has
    // returned.
    MenuBitmap topLevel[std::size(kTopLevel)];
    for (std::size_t i = 0; i < std::size(kTopLevel); ++i) {
        const TopLevelItem& item = kTopLevel[i];
        const BOOL checked =
            (item.item == ID_SOUND && m_soundOn != 0) || (item.item == ID_AUTOSTART && StartupLinkExists());
        RenderMenuItemBitmap(checked, nullptr, topLevel[i], *popup, item.item, item.icon, kTopLevelWidth, 0,
                             item.flags);
    }

    MenuBitmap links[kLinkCount];
    CMenu* linkMenu = popup->GetSubMenu(kLinksPosition);
    for (int i = 0; i < kLinkCount; ++i) {
        CString title, url;
        const UINT command = ID_LINK_FIRST + i;
        // Command and table index move together: i = 2 gives ID_LINK_FIRST + 2, and OnLink
        // subtracts the base to read entry 2 again. Removing an inactive entry by command
        // therefore does not shift the others.
        if (ReadLink(i, title, url))
            RenderMenuItemBitmap(FALSE, title, links[i], *popup, command, IDB_MENU_LINKS, kSubmenuWidth, 0,
                                 MF_BYCOMMAND);
        else
            linkMenu->RemoveMenu(command, MF_BYCOMMAND);
    }

    CMenu* characterMenu = popup->GetSubMenu(kCharactersPosition);
    MenuBitmap builtIn;
    // An empty name stands for the built-in character, which then gets the check mark.
    RenderMenuItemBitmap(m_person.GetName().IsEmpty(), nullptr, builtIn, *popup, ID_CHARACTER_BUILTIN,
                         IDB_MENU_CHARACTER, kSubmenuWidth, 0, MF_BYCOMMAND);

    ScanCharacters();
    const int count = m_characterFiles.GetCount();
    // The number of files is known only after the scan, hence the heap array; with no files it
    // stays null and the loop below does not run.
    std::unique_ptr<MenuBitmap[]> characters(count > 0 ? new MenuBitmap[static_cast<std::size_t>(count)] : nullptr);
    int k = 0;
    for (POSITION pos = m_characterFiles.GetHeadPosition(); pos != nullptr; ++k) {
        const CString name = CharacterNameFromPath(m_characterFiles.GetNext(pos));
        const UINT command = ID_CHARACTER_FIRST + k;
        // The item must exist before it is rendered, since the null text below makes the renderer
        // read the name back from the menu.
        characterMenu->AppendMenu(MF_STRING, command, name);
        const BOOL current = m_person.GetName().CompareNoCase(name) == 0;
        RenderMenuItemBitmap(current, nullptr, characters[static_cast<std::size_t>(k)], *popup, command,
                             IDB_MENU_CHARACTER, kSubmenuWidth, 0, MF_BYCOMMAND);
    }

    // Returns once the menu has closed; the chosen command reaches this window as a message.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, point.x, point.y, this);
    characters.reset();
    menu.DestroyMenu();
}
