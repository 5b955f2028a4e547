// The character catalogue: strips "p" + name + two digits + ".bmp" in the
// current directory, the user's characters folder and the shipped ones, and
// the built-in Pumpkinette.
#include <utility>

#include "clock/clock_dialog.h"
#include "platform/filefind.h"
#include "platform/shell.h"
#include "res/resource_ids.h"

namespace {

constexpr int kMaxCharacters = 100;  // commands 32788 to 32887
// A resource has no file name to carry the count, so it is fixed here.
constexpr DWORD kBuiltInFrames = 2;
constexpr LPCSTR kCharactersUnder = "/velomire/characters";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

CString FileNameOf(const CString& path) { return path.Mid(path.ReverseFind('/') + 1); }

// Whether one of the first `count` entries has the name.
bool NameTaken(const CStringList& files, int count, const CString& name) {
    POSITION pos = files.GetHeadPosition();
    for (int i = 0; i < count; ++i)
        if (ClockDialog::CharacterNameFromPath(files.GetNext(pos)).CompareNoCase(name) == 0) return true;
    return false;
}

}  // namespace

// "pcat07" counts 7 and passes; "pcat00" counts 0 and fails, as does a title whose last two
// characters are not both digits.
BOOL ClockDialog::EndsInFrameCount(const CString& title) {
    const int length = title.GetLength();
    if (length < 2) return FALSE;
    const char tens = title.GetAt(length - 2);
    const char units = title.GetAt(length - 1);
    return IsDigit(tens) && IsDigit(units) && 10 * (tens - '0') + (units - '0') > 0;
}

// An empty data folder is returned as it is: with the subfolder added it would become a path from
// the root.
CString ClockDialog::UserCharacterFolder() {
    const CString data = SpecialFolderPath(CSIDL_LOCAL_APPDATA);
    return data.IsEmpty() ? data : data + kCharactersUnder;
}

// Read from the menu resource itself, so that it follows the menu's wording; empty when the menu
// cannot be loaded.
CString ClockDialog::BuiltInCharacterName() {
    CMenu menu;
    CString name;
    if (menu.LoadMenu(IDR_CONTEXT_MENU)) menu.GetMenuString(ID_CHARACTER_BUILTIN, name, MF_BYCOMMAND);
    return name;
}

// The order sets precedence: ScanCharacterFiles keeps a name from the first folder that gives it.
void ClockDialog::CharacterFolders(CStringList& folders) {
    folders.RemoveAll();
    folders.AddTail("");
    const CString user = UserCharacterFolder();
    if (!user.IsEmpty()) folders.AddTail(user);
    char shared[MAX_PATH];
    for (int i = 0; SHGetSharedDataFolderA(i, shared); ++i) folders.AddTail(CString(shared) + kCharactersUnder);
}

// Folder by folder, as far as a hundred: a name that an earlier folder gave
// is not offered again, while one folder may give a name twice.
void ClockDialog::ScanCharacterFiles(CStringList& files) {
    files.RemoveAll();
    CStringList folders;
    CharacterFolders(folders);
    for (POSITION pos = folders.GetHeadPosition(); pos != nullptr && files.GetCount() < kMaxCharacters;) {
        const CString& folder = folders.GetNext(pos);
        // Taken before the folder is read and not updated within it, so that NameTaken compares
        // only with the entries of earlier folders.
        const int earlier = files.GetCount();
        CFileFind finder;
        BOOL more = finder.FindFile(folder.IsEmpty() ? CString("p?*??.bmp") : folder + "/p?*??.bmp");
        while (more && files.GetCount() < kMaxCharacters) {
            // Makes the next match current and tells whether another follows, so the last match is
            // still handled after this has returned FALSE.
            more = finder.FindNextFile();
            if (!finder.IsDirectory() && EndsInFrameCount(finder.GetFileTitle()) &&
                !NameTaken(files, earlier, CharacterNameFromPath(finder.GetFilePath())))
                files.AddTail(finder.GetFilePath());
        }
    }
    // Sorting has to wait until every folder is read: NameTaken finds the earlier folders' entries
    // by their place at the front of the list.
    SortStringList(files);
}

void ClockDialog::ScanCharacters() { ScanCharacterFiles(m_characterFiles); }

// By file name, whatever the folder.
void ClockDialog::SortStringList(CStringList& list) {
    // An exchange sort: each entry is compared with all that follow and the strings are swapped in
    // place, so positions stay valid. A full catalogue of 100 takes 4950 comparisons.
    for (POSITION i = list.GetHeadPosition(); i != nullptr;) {
        CString& first = list.GetNext(i);
        for (POSITION j = i; j != nullptr;) {
            CString& later = list.GetNext(j);
            if (FileNameOf(first).CompareNoCase(FileNameOf(later)) > 0) std::swap(first, later);
        }
    }
}

// Drops the folder, the leading "p", the two digits and the extension. For "/a/pcat07.bmp" the dot
// is at 9, so the stem is the first 7 characters, "/a/pcat"; the last slash is at 2, so the name
// starts at 4: "cat". Without a slash, ReverseFind gives -1 and the name starts at 1, again just
// past the "p".
CString ClockDialog::CharacterNameFromPath(const CString& path) {
    const CString stem = path.Left(path.ReverseFind('.') - 2);
    const int nameStart = path.ReverseFind('/') + 2;
    return stem.GetLength() > nameStart ? stem.Mid(nameStart) : CString();
}

// A path without room for two digits before its last "." counts no frames.
int ClockDialog::CharacterFramesFromPath(const CString& path) {
    const int dot = path.ReverseFind('.');
    if (dot < 2) return 0;
    // "pcat07.bmp" gives 10 * 0 + 7 = 7. The characters are not checked to be digits here; for the
    // catalogue, EndsInFrameCount has done so.
    return 10 * (path.GetAt(dot - 2) - '0') + (path.GetAt(dot - 1) - '0');
}

BOOL ClockDialog::LoadCharacterFile(const CString& path) {
    return m_person.CreateFromFile(m_screen.GetDirectDraw(), path, 0, 0,
                                   static_cast<DWORD>(CharacterFramesFromPath(path)), CharacterNameFromPath(path));
}

BOOL ClockDialog::LoadBuiltInCharacter() {
    return m_person.CreateFromResource(m_screen.GetDirectDraw(), MAKEINTRESOURCE(IDB_PUMPKINETTE), 0, 0, kBuiltInFrames,
                                       "");
}

// Only the first file of the saved name, ignoring case, is tried. If it fails to load, or none has
// the name, the built-in character takes its place; FALSE means that this failed too.
BOOL ClockDialog::LoadStartupCharacter(const CString& savedName) {
    ScanCharacters();
    for (POSITION pos = m_characterFiles.GetHeadPosition(); pos != nullptr;) {
        const CString& path = m_characterFiles.GetNext(pos);
        if (CharacterNameFromPath(path).CompareNoCase(savedName) == 0) {
            LoadCharacterFile(path);
            break;
        }
    }
    if (!m_person.IsValid()) LoadBuiltInCharacter();
    return m_person.IsValid();
}
