// The clock's context menu: built anew at every right press from menu 134,
// every item a picture with its icon, the links from the link table, the
// characters of the catalogue's folders, check marks from the current state.
#include <memory>
#include <span>

#include "clock/clock_dialog.h"
#include "menu/link_table.h"
#include "menu/menu_bitmap.h"
#include "platform/menu.h"
#include "res/resource_ids.h"

namespace {

constexpr int kTopLevelWidth = 200;
constexpr int kSubmenuWidth = 250;
constexpr int kLinkCount = 10;

// The position of the popup's submenu that holds the command.
UINT SubmenuPosition(const CMenu& popup, UINT command) {
    const int count = GetMenuItemCount(popup.m_hMenu);
    int position = 0;
    for (; position < count; ++position) {
        const HMENU submenu = GetSubMenu(popup.m_hMenu, position);
        if (submenu && GetMenuState(submenu, command, MF_BYCOMMAND) != static_cast<UINT>(-1)) break;
    }
    return static_cast<UINT>(position);
}

// The top level's items, as the command table lists them: a submenu's item by
// its position, the others by command.
void RenderTopLevel(const ClockDialog& clock, CMenu& popup, MenuBitmap pictures[]) {
    const std::span<const ClockDialog::Command> commands = ClockDialog::Commands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const ClockDialog::Command& command = commands[i];
        const bool submenu = command.rangeHandler != nullptr;
        const UINT item = submenu ? SubmenuPosition(popup, command.first) : command.first;
        const BOOL checked = command.checked && command.checked(clock);
        RenderMenuItemBitmap(checked, nullptr, pictures[i], popup, item, command.icon, kTopLevelWidth, 0,
                             submenu ? MF_BYPOSITION : MF_BYCOMMAND);
    }
}

}  // namespace

void ClockDialog::OnNcRButtonDown(UINT, CPoint point) {
    CMenu menu;
    menu.LoadMenu(IDR_CONTEXT_MENU);
    CMenu* popup = menu.GetSubMenu(0);
    popup->SetDefaultItem(ID_DATETIME);

    std::unique_ptr<MenuBitmap[]> topLevel(new MenuBitmap[Commands().size()]);
    RenderTopLevel(*this, *popup, topLevel.get());

    MenuBitmap links[kLinkCount];
    CMenu* linkMenu = popup->GetSubMenu(SubmenuPosition(*popup, ID_LINK_FIRST));
    for (int i = 0; i < kLinkCount; ++i) {
        CString title, url;
        const UINT command = ID_LINK_FIRST + i;
        if (ReadLink(i, title, url))
            RenderMenuItemBitmap(FALSE, title, links[i], *popup, command, IDB_MENU_LINKS, kSubmenuWidth, 0,
                                 MF_BYCOMMAND);
        else
            linkMenu->RemoveMenu(command, MF_BYCOMMAND);
    }

    CMenu* characterMenu = popup->GetSubMenu(SubmenuPosition(*popup, ID_CHARACTER_BUILTIN));
    MenuBitmap builtIn;
    RenderMenuItemBitmap(m_person.GetName().IsEmpty(), nullptr, builtIn, *popup, ID_CHARACTER_BUILTIN,
                         IDB_MENU_CHARACTER, kSubmenuWidth, 0, MF_BYCOMMAND);

    ScanCharacters();
    const int count = m_characterFiles.GetCount();
    std::unique_ptr<MenuBitmap[]> characters(count > 0 ? new MenuBitmap[static_cast<std::size_t>(count)] : nullptr);
    int k = 0;
    for (POSITION pos = m_characterFiles.GetHeadPosition(); pos != nullptr; ++k) {
        const CString name = CharacterNameFromPath(m_characterFiles.GetNext(pos));
        const UINT command = ID_CHARACTER_FIRST + k;
        characterMenu->AppendMenu(MF_STRING, command, name);
        const BOOL current = m_person.GetName().CompareNoCase(name) == 0;
        RenderMenuItemBitmap(current, nullptr, characters[static_cast<std::size_t>(k)], *popup, command,
                             IDB_MENU_CHARACTER, kSubmenuWidth, 0, MF_BYCOMMAND);
    }

    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, point.x, point.y, this);
    characters.reset();
    menu.DestroyMenu();
}
