// The commands of the context menu, and the double click.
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
    return MAKELPARAM(cursor.x, cursor.y);
}

}  // namespace

void ClockDialog::OnDateTime() {
    CString program, parameters;
    program.LoadString(IDS_DATETIME_PROGRAM);
    parameters.LoadString(IDS_DATETIME_PARAMS);
    // Many desktops here ship no date and time settings: a command that did
    // nothing would look like a success.
    const HINSTANCE started = ShellExecuteA(nullptr, nullptr, program, parameters, "", SW_SHOWNORMAL);
    if (reinterpret_cast<std::uintptr_t>(started) <= 32) AfxMessageBox(IDS_ERR_DATETIME, MB_ICONERROR);
}

void ClockDialog::OnNcLButtonDblClk(UINT, CPoint) { OnDateTime(); }

void ClockDialog::OnLink(UINT command) {
    CString title, url;
    if (ReadLink(command - ID_LINK_FIRST, title, url)) ShellExecuteA(nullptr, nullptr, url, nullptr, "", SW_SHOWNORMAL);
}

void ClockDialog::OnSound() {
    m_soundOn.store(m_soundOn.load(std::memory_order_relaxed) == 0 ? 1 : 0, std::memory_order_relaxed);
}

void ClockDialog::OnMoveClock() { SendMessage(WM_SYSCOMMAND, SC_MOVE, CursorParameter()); }

void ClockDialog::OnCloseClock() { SendMessage(WM_SYSCOMMAND, SC_CLOSE, CursorParameter()); }
