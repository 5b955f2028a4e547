// Pictures dropped on the clock: each becomes a character, and the first made
// is chosen as from the menu.
#include <filesystem>
#include <string>
#include <system_error>

#include "clock/character_maker.h"
#include "clock/clock_dialog.h"
#include "platform/shell.h"
#include "res/resource_ids.h"

namespace {

// Both name refusals share one message, and a value without a case of its own gets the
// "unsupported" text.
UINT ReasonId(CharacterRefusal refusal) {
    switch (refusal) {
    case CharacterRefusal::Unreadable: return IDS_DROP_UNREADABLE;
    case CharacterRefusal::EmptyFile: return IDS_DROP_EMPTY_FILE;
    case CharacterRefusal::TooBig: return IDS_DROP_TOO_BIG;
    case CharacterRefusal::NoWebPReader: return IDS_DROP_NO_WEBP;
    case CharacterRefusal::TooLarge: return IDS_DROP_TOO_LARGE;
    case CharacterRefusal::Corrupt: return IDS_DROP_CORRUPT;
    case CharacterRefusal::Invisible: return IDS_DROP_INVISIBLE;
    case CharacterRefusal::EmptyName:
    case CharacterRefusal::UnusableName: return IDS_DROP_BAD_NAME;
    case CharacterRefusal::NameTaken: return IDS_DROP_NAME_TAKEN;
    case CharacterRefusal::NoFolder: return IDS_DROP_NO_FOLDER;
    case CharacterRefusal::WriteFailed: return IDS_DROP_WRITE_FAILED;
    default: return IDS_DROP_UNSUPPORTED;  // strips are not dropped
    }
}

// Builds the message in two passes: the reason gets the character name first, then the finished
// reason goes into the outer text beside the picture's file name.
void TellRefusal(const std::string& picture, const MadeCharacter& made) {
    CString reasonFormat, reason, whole, format;
    reasonFormat.LoadString(ReasonId(made.refusal));
    reason.Format(reasonFormat, made.name.c_str());
    format.LoadString(IDS_DROP_FAILED);
    // For "/tmp/cat.png" the last slash is at 4, so the text from 5 on, "cat.png", is shown.
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole string.
    whole.Format(format, picture.substr(picture.rfind('/') + 1).c_str(), static_cast<LPCSTR>(reason));
    AfxMessageBox(whole, MB_ICONERROR);
}

}  // namespace

// A refused picture is reported at once and the loop goes on, so one bad file does not stop the
// others. Only the first path made is remembered.
void ClockDialog::OnDropFiles(HDROP drop) {
    std::string first;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // With a null buffer the call returns the length without the terminator. The second call
        // is told of one char more, which is the string's own closing null.
        std::string picture(DragQueryFileA(drop, i, nullptr, 0), '\0');
        DragQueryFileA(drop, i, picture.data(), static_cast<UINT>(picture.size() + 1));
        const MadeCharacter made = MakeCharacter(CharacterOrder{picture, "", 0, false, UserCharacterFolder().str()});
        if (!made)
            TellRefusal(picture, made);
        else if (first.empty())
            first = made.path;
    }
    // Frees the drop's memory, so it has to follow the last DragQueryFileA.
    DragFinish(drop);
    if (!first.empty()) ChooseCharacterFile(first);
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
