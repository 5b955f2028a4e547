// Building the clock's scene at start-up and the close path.
#include <cstdint>

#include "clock/clock_dialog.h"
#include "platform/shell.h"
#include "res/resource_ids.h"

// A frame larger than the screen wraps round and lands far outside it.
void ClockDialog::CentreSprite(CDXSprite& sprite) {
    // One frame's width counts, not the whole strip's. A frame 75 wide on a screen of 150 lands at
    // 37; one of 151 gives -1, which becomes 2147483647.
    const std::uint32_t dx = static_cast<std::uint32_t>(m_screen.GetWidth() - sprite.GetFrameWidth()) >> 1;
    const std::uint32_t dy = static_cast<std::uint32_t>(m_screen.GetHeight() - sprite.GetHeight()) >> 1;
    sprite.SetPosition(static_cast<int>(dx), static_cast<int>(dy));
}

// The screen comes first because each sprite is created from its DirectDraw object. The first
// failure ends the dialog with its own message and skips the rest.
BOOL ClockDialog::StartScene(const CString& savedPerson) {
    if (!m_screen.Create(this, 0, 0)) {
        FailStartup(IDS_ERR_DIRECTDRAW);
        return FALSE;
    }
    if (!LoadStartupCharacter(savedPerson)) {
        FailStartup(IDS_ERR_CHARACTER);
        return FALSE;
    }
    CentreSprite(m_person);
    if (!m_face.CreateFromResource(m_screen.GetDirectDraw(), MAKEINTRESOURCE(IDB_FACE), 0, 0, 1, "")) {
        FailStartup(IDS_ERR_FACE);
        return FALSE;
    }
    CentreSprite(m_face);
    if (!m_hands.CreateBlank(m_screen.GetDirectDraw(), 0, 0, m_screen.GetWidth(), m_screen.GetHeight(), 1, "")) {
        FailStartup(IDS_ERR_HANDS);
        return FALSE;
    }
    // The result is not checked: a chime that fails to load does not stop the start-up.
    m_sound.LoadFromResource(this, IDR_CHIME);

    m_toolTip.Create(this, WS_POPUP);
    m_toolTip.SendMessage(TTM_ACTIVATE, TRUE);
    m_toolTip.AddTool(this, "", nullptr, 0);

    LocateStartupFolder();
    // Last, because the new thread at once uses the sprites and the tool tip made above.
    StartAnimation();
    return TRUE;
}

void ClockDialog::LocateStartupFolder() { m_startupDir = SpecialFolderPath(CSIDL_STARTUP); }

CString ClockDialog::SpecialFolderPath(int folder) {
    CString found;
    IMalloc* allocator = nullptr;
    if (FAILED(SHGetMalloc(&allocator))) return found;
    LPITEMIDLIST list = nullptr;
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, folder, &list))) {
        char path[MAX_PATH] = "";
        SHGetPathFromIDListA(list, path);
        found = path;
        // The shell allocates the item list and leaves it to the caller to free with the shell's
        // allocator.
        allocator->Free(list);
    }
    allocator->Release();
    return found;
}

void ClockDialog::OnCancel() {
    // Done first, while the window still has its placement and m_person its name.
    WriteSettings();
    m_making.Abandon();
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    StopAnimation();

    // Only after StopAnimation, since the thread signals m_threadIdle as it ends. Nulling the
    // members keeps the destructor from closing the handles again.
    for (HANDLE* handle : {&m_threadIdle, &m_stopEvent, &m_thread}) {
        if (*handle) CloseHandle(*handle);
        *handle = nullptr;
    }

    m_sound.Release();
    m_hands.Release();
    m_face.Release();
    m_person.Release();
    m_screen.ReleaseAll();

    CDialog::OnCancel();
}
