/*
 * Wraps a menu handle and records whether the wrapper has to destroy it. LoadMenu goes through
 * Attach, which takes ownership; Detach hands the menu back to the caller, and DestroyMenu builds
 * on it. Submenus get wrappers of their own, kept in the parent.
 */
#include "platform/framework.h"
#include "platform/resources.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

CMenu::~CMenu() {
    if (m_owned) ::DestroyMenu(m_hMenu);
}

BOOL CMenu::LoadMenu(UINT id) { return Attach(::LoadMenuA(AfxGetInstanceHandle(), MAKEINTRESOURCE(id))); }

BOOL CMenu::Attach(HMENU menu) {
    // Refuses a second menu, so a held one is not lost by overwriting.
    if (m_hMenu || !menu) return FALSE;
    m_hMenu = menu;
    m_owned = true;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    m_owned = false;
    // Deletes the submenu wrappers, so pointers obtained from GetSubMenu end here.
    m_subMenus.clear();
    return menu;
}

// Detach runs first, so the destructor finds nothing left to destroy.
BOOL CMenu::DestroyMenu() { return ::DestroyMenu(Detach()); }

CMenu* CMenu::GetSubMenu(int position) {
    HMENU submenu = ::GetSubMenu(m_hMenu, position);
    if (!submenu) return nullptr;
    for (const auto& known : m_subMenus)
        if (known->m_hMenu == submenu) return known.get();
    auto wrapper = std::make_unique<CMenu>();
    // Set directly rather than through Attach, which would mark it owned: a submenu is destroyed
    // along with its parent.
    wrapper->m_hMenu = submenu;
    return m_subMenus.emplace_back(std::move(wrapper)).get();
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
    const int length = ::GetMenuStringA(m_hMenu, item, nullptr, 0, flags);
    // One byte more than the text, for the terminator the second call writes; resize then cuts it
    // off.
    std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = ::GetMenuStringA(m_hMenu, item, buffer.data(), length + 1, flags);
    buffer.resize(static_cast<std::size_t>(copied));
    text = buffer.c_str();
    return copied;
}

BOOL CMenu::ModifyMenu(UINT item, UINT flags, UINT_PTR newId, LPCSTR text) {
    return ::ModifyMenuA(m_hMenu, item, flags, newId, text);
}

BOOL CMenu::ModifyMenu(UINT item, UINT flags, UINT_PTR newId, HBITMAP bitmap) {
    return ::ModifyMenuA(m_hMenu, item, flags | MF_BITMAP, newId, bitmap);
}

BOOL CMenu::RemoveMenu(UINT item, UINT flags) { return ::RemoveMenu(m_hMenu, item, flags); }

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCSTR text) { return ::AppendMenuA(m_hMenu, flags, id, text); }

BOOL CMenu::SetDefaultItem(UINT item, BOOL byPosition) {
    return ::SetMenuDefaultItem(m_hMenu, item, byPosition ? 1 : 0);
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* exclude) {
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, exclude);
}
