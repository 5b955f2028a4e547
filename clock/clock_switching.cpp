// Choosing another character from the context menu while the clock runs.
#include "clock/clock_dialog.h"
#include "res/resource_ids.h"

// The animation is stopped first so that m_person is not replaced while it is being drawn. An id
// without a catalogue entry keeps the present character.
void ClockDialog::OnCharacter(UINT id) {
    StopAnimation();
    if (id == ID_CHARACTER_BUILTIN) {
        if (!LoadBuiltInCharacter()) {
            FailStartup(IDS_ERR_CHARACTER);
            return;
        }
    } else if (POSITION entry = m_characterFiles.FindIndex(static_cast<int>(id - ID_CHARACTER_FIRST))) {
        if (!LoadCharacterFile(m_characterFiles.GetAt(entry))) {
            AfxMessageBox(IDS_ERR_CHARACTER, MB_ICONERROR);
            // The failed load may have spoilt m_person, so the built-in character takes its place.
            if (!LoadBuiltInCharacter()) {
                EndDialog(0);
                return;
            }
        }
    }
    CentreSprite(m_person);
    StartAnimation();
}
