// The character catalogue: strips "p" + name + two digits + ".bmp" in the
// current directory, and the built-in Pumpkinette.
#include <utility>

#include "clock/clock_dialog.h"
#include "platform/filefind.h"
#include "res/resource_ids.h"

namespace {

constexpr int kMaxCharacters = 100;  // commands 32788 to 32887
constexpr DWORD kBuiltInFrames = 2;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A title ending in two digits that count at least one frame.
bool EndsInFrameCount(const CString& title) {
    const int length = title.GetLength();
    if (length < 2) return false;
    const char tens = title.GetAt(length - 2);
    const char units = title.GetAt(length - 1);
    return IsDigit(tens) && IsDigit(units) && 10 * (tens - '0') + (units - '0') > 0;
}

}  // namespace

void ClockDialog::ScanCharacters() {
    m_characterFiles.RemoveAll();
    CFileFind finder;
    BOOL more = finder.FindFile("p?*??.bmp");
    while (more && m_characterFiles.GetCount() < kMaxCharacters) {
        more = finder.FindNextFile();
        if (!finder.IsDirectory() && EndsInFrameCount(finder.GetFileTitle()))
            m_characterFiles.AddTail(finder.GetFilePath());
    }
    SortStringList(m_characterFiles);
}

void ClockDialog::SortStringList(CStringList& list) {
    for (POSITION i = list.GetHeadPosition(); i != nullptr;) {
        CString& first = list.GetNext(i);
        for (POSITION j = i; j != nullptr;) {
            CString& later = list.GetNext(j);
            if (first.CompareNoCase(later) > 0) std::swap(first, later);
        }
    }
}

CString ClockDialog::CharacterNameFromPath(const CString& path) {
    const CString stem = path.Left(path.ReverseFind('.') - 2);
    const int nameStart = path.ReverseFind('/') + 2;
    return stem.GetLength() > nameStart ? stem.Mid(nameStart) : CString();
}

// A path without room for two digits before its last "." counts no frames.
int ClockDialog::CharacterFramesFromPath(const CString& path) {
    const int dot = path.ReverseFind('.');
    if (dot < 2) return 0;
    return 10 * (path.GetAt(dot - 2) - '0') + (path.GetAt(dot - 1) - '0');
}

BOOL ClockDialog::LoadCharacterFile(const CString& path) {
    return m_person.CreateFromFile(m_screen.GetDirectDraw(), path, 0, 0,
                                   static_cast<DWORD>(CharacterFramesFromPath(path)), CharacterNameFromPath(path));
}

BOOL ClockDialog::LoadBuiltInCharacter() {
    return m_person.CreateFromResource(m_screen.GetDirectDraw(), MAKEINTRESOURCE(IDB_PUMPKINETTE), 0, 0,
                                       kBuiltInFrames, "");
}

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
