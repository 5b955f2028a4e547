// The commands of the context menu, their table, and the double click.
#include <cstdint>

#include "clock/clock_dialog.h"
#include "menu/link_table.h"
#include "platform/shell.h"
#include "res/resource_ids.h"

namespace {

// The cursor's place with x in the low and y in the high 16 bits.
LPARAM CursorParameter() {
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    // Each coordinate is cut to its low 16 bits: x = -5, left of the primary monitor, is packed as
    // 0xFFFB and must be read back as signed.
    return MAKELPARAM(cursor.x, cursor.y);
}

}  // namespace

// A row fills either the single handler or the range handler. RenderTopLevel takes a range handler
// as the sign of a submenu and finds that submenu by the row's first identifier.
std::span<const ClockDialog::Command> ClockDialog::Commands() {
    static constexpr auto chimeOn = [](const ClockDialog& clock) -> BOOL { return clock.m_soundOn != 0; };
    static constexpr auto startsAtLogOn = [](const ClockDialog& clock) { return clock.StartupLinkExists(); };
    // Static storage keeps the rows alive after the return, since the span only refers to them.
    static constexpr Command table[] = {
        {ID_DATETIME, ID_DATETIME, IDB_MENU_DATETIME, &ClockDialog::OnDateTime, nullptr, nullptr},
        {ID_ABOUT, ID_ABOUT, IDB_MENU_ABOUT, &ClockDialog::OnAbout, nullptr, nullptr},
        {ID_LINK_FIRST, ID_LINK_LAST, IDB_MENU_LINKS, nullptr, &ClockDialog::OnLink, nullptr},
        {ID_CHARACTER_BUILTIN, ID_CHARACTER_LAST, IDB_MENU_CHARACTER, nullptr, &ClockDialog::OnCharacter, nullptr},
        {ID_SOUND, ID_SOUND, IDB_MENU_SOUND, &ClockDialog::OnSound, nullptr, chimeOn},
        {ID_AUTOSTART, ID_AUTOSTART, IDB_MENU_AUTOSTART, &ClockDialog::OnAutostart, nullptr, startsAtLogOn},
        {ID_MOVE, ID_MOVE, IDB_MENU_MOVE, &ClockDialog::OnMoveClock, nullptr, nullptr},
        {ID_CLOSE, ID_CLOSE, IDB_MENU_CLOSE, &ClockDialog::OnCloseClock, nullptr, nullptr},
    };
    return table;
}

void ClockDialog::OnDateTime() {
    CString program, parameters;
    program.LoadString(IDS_DATETIME_PROGRAM);
    parameters.LoadString(IDS_DATETIME_PARAMS);
    // Many desktops here ship no date and time settings: a command that did
    // nothing would look like a success.
    const HINSTANCE started = ShellExecuteA(nullptr, nullptr, program, parameters, "", SW_SHOWNORMAL);
    // ShellExecute reports success as a value above 32; the handle is really a number.
    if (reinterpret_cast<std::uintptr_t>(started) <= 32) AfxMessageBox(IDS_ERR_DATETIME, MB_ICONERROR);
}

void ClockDialog::OnNcLButtonDblClk(UINT, CPoint) { OnDateTime(); }

void ClockDialog::OnLink(UINT command) {
    CString title, url;
    // The offset in the range is the table index: ID_LINK_FIRST + 3 opens entry 3. An inactive
    // entry opens nothing.
    if (ReadLink(command - ID_LINK_FIRST, title, url)) ShellExecuteA(nullptr, nullptr, url, nullptr, "", SW_SHOWNORMAL);
}

void ClockDialog::OnSound() {
    // Any non-zero value counts as on, so 5 turns to 0 and 0 to 1. Only the flag in memory changes
    // here.
    m_soundOn.store(m_soundOn.load(std::memory_order_relaxed) == 0 ? 1 : 0, std::memory_order_relaxed);
}

void ClockDialog::OnMoveClock() { SendMessage(WM_SYSCOMMAND, SC_MOVE, CursorParameter()); }

// Sent as a system command, so closing takes the same path as the window's own Close command.
void ClockDialog::OnCloseClock() { SendMessage(WM_SYSCOMMAND, SC_CLOSE, CursorParameter()); }
