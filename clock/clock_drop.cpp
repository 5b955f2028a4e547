// Pictures dropped on the clock: each becomes a character, made off the
// window's thread under a busy cursor; each refusal is told, and the first
// made of a drop is chosen as from the menu.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "clock/character_maker.h"
#include "clock/clock_dialog.h"
#include "platform/shell.h"
#include "res/resource_ids.h"

namespace {

UINT ReasonId(CharacterRefusal refusal) {
    switch (refusal) {
    case CharacterRefusal::Unreadable: return IDS_DROP_UNREADABLE;
    case CharacterRefusal::EmptyFile: return IDS_DROP_EMPTY_FILE;
    case CharacterRefusal::TooBig: return IDS_DROP_TOO_BIG;
    case CharacterRefusal::NoWebPReader: return IDS_DROP_NO_WEBP;
    case CharacterRefusal::Truncated: return IDS_DROP_TRUNCATED;
    case CharacterRefusal::TooLarge: return IDS_DROP_TOO_LARGE;
    case CharacterRefusal::TooManyPixels: return IDS_DROP_TOO_MANY_PIXELS;
    case CharacterRefusal::TookTooLong: return IDS_DROP_TOOK_TOO_LONG;
    case CharacterRefusal::Corrupt: return IDS_DROP_CORRUPT;
    case CharacterRefusal::Invisible: return IDS_DROP_INVISIBLE;
    case CharacterRefusal::EmptyName:
    case CharacterRefusal::UnusableName:
    case CharacterRefusal::UnshowableName: return IDS_DROP_BAD_NAME;
    case CharacterRefusal::BuiltInName: return IDS_DROP_BUILT_IN_NAME;
    case CharacterRefusal::NoFolder: return IDS_DROP_NO_FOLDER;
    case CharacterRefusal::WriteFailed: return IDS_DROP_WRITE_FAILED;
    default: return IDS_DROP_UNSUPPORTED;  // strips are not dropped
    }
}

std::string FileNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

void TellRefusal(const std::string& picture, const MadeCharacter& made) {
    CString reasonFormat, reason, whole, format;
    reasonFormat.LoadString(ReasonId(made.refusal));
    reason.Format(reasonFormat, made.name.c_str());
    format.LoadString(IDS_DROP_FAILED);
    whole.Format(format, FileNameOf(picture).c_str(), static_cast<LPCSTR>(reason));
    AfxMessageBox(whole, MB_ICONERROR);
}

// A character of the name is there: the user may put this one in its place.
bool ReplaceWanted(const std::string& picture, const MadeCharacter& made) {
    CString format, text;
    format.LoadString(IDS_DROP_REPLACE);
    text.Format(format, made.name.c_str(), made.path.c_str(), FileNameOf(picture).c_str());
    return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace

void ClockDialog::OnDropFiles(HDROP drop) {
    std::vector<CharacterOrder> orders;
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::string picture(DragQueryFileA(drop, i, nullptr, 0), '\0');
        DragQueryFileA(drop, i, picture.data(), static_cast<UINT>(picture.size() + 1));
        orders.push_back(DropOrder(picture, false));
    }
    DragFinish(drop);
    m_making.Add(m_hWnd, WM_CHARACTER_MADE, std::move(orders));
    SetCursor(LoadCursorA(nullptr, IDC_APPSTARTING));
}

CharacterOrder ClockDialog::DropOrder(const std::string& picture, bool replace) {
    return CharacterOrder{
        picture, std::nullopt, 0, replace, UserCharacterFolder().str(), BuiltInCharacterName().str(), {}, {}};
}

// A box's own loop may bring the next result: it waits for the box to close,
// and what the close of the clock abandoned is never told.
LRESULT ClockDialog::OnCharacterMade(WPARAM, LPARAM) {
    if (m_tellingMade) return 0;
    m_tellingMade = true;
    while (const std::optional<MadeFromPicture> next = m_making.TakeNext()) {
        // Asked again with the answer, unless the clock closed meanwhile.
        if (next->made.refusal == CharacterRefusal::NameTaken) {
            if (ReplaceWanted(next->picture, next->made) && ::IsWindowVisible(m_hWnd))
                m_making.Add(m_hWnd, WM_CHARACTER_MADE, {DropOrder(next->picture, true)});
        } else if (!next->made)
            TellRefusal(next->picture, next->made);
        else if (next->drop != m_chosenDrop)
            ChooseCharacterFile(next->made.path);
        if (next->made) m_chosenDrop = next->drop;
    }
    m_tellingMade = false;
    if (!m_making.Busy()) SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    return 0;
}

// As the menu would choose it: by its place in the catalogue.
void ClockDialog::ChooseCharacterFile(const std::string& path) {
    // The catalogue must be read again before the search, because the new file was not there at
    // the last scan. The index found is valid for this list only.
    ScanCharacters();
    int index = 0;
    for (POSITION pos = m_characterFiles.GetHeadPosition(); pos != nullptr; ++index) {
        std::error_code error;
        // Compares the files themselves, so two spellings of one path match. With the error
        // argument a vanished file counts as no match instead of throwing.
        if (std::filesystem::equivalent(m_characterFiles.GetNext(pos).str(), path, error)) {
            OnCharacter(ID_CHARACTER_FIRST + static_cast<UINT>(index));
            return;
        }
    }
    // Reached when the scan did not list the new file. An entry of the same name, ignoring case,
    // is then shown to the user as the one that hides it.
    const CString name = CharacterNameFromPath(path.c_str());
    for (POSITION pos = m_characterFiles.GetHeadPosition(); pos != nullptr;) {
        const CString& other = m_characterFiles.GetNext(pos);
        if (CharacterNameFromPath(other).CompareNoCase(name) != 0) continue;
        CString format, text;
        format.LoadString(IDS_DROP_HIDDEN);
        text.Format(format, static_cast<LPCSTR>(name), static_cast<LPCSTR>(other));
        AfxMessageBox(text, MB_ICONINFORMATION);
        return;
    }
}
