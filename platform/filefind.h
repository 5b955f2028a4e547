// File search: the framework's CFileFind over the current directory, and the
// kernel's FindFirstFileA / FindClose for asking whether one file exists.
//
// Contract:
// - CFileFind::FindFile(pattern) lists the entries of a folder whose names match
//   the pattern's last part as Windows matches it: "?" is exactly one character,
//   "*" any run of characters (also none), every other character stands for
//   itself with letter case ignored. The folder is what comes before the
//   pattern's last "/", taken as it is spelled (absolute, or from the current
//   directory; "?" and "*" there are its name's own characters), or the
//   current directory when there is no "/". FindFile is TRUE when something
//   matched; the entries are then taken one by one with FindNextFile, whose first
//   call yields the first entry and whose result tells whether more follow.
//   The entries come sorted by name with letter case ignored (as a search on
//   Windows' file systems delivers them), so a scan that takes only the first
//   ones always takes the same. Letter case is ignored for all of Unicode
//   (simple case folding).
// - The accessors describe the entry FindNextFile yielded last (empty before the
//   first): GetFileName is its name, GetFilePath the folder's absolute path, "/"
//   and the name, GetFileTitle the name without the text from its last "." on.
//   IsDirectory is TRUE for a directory or a link to one.
// - Close ends the search; the destructor closes.
// - FindFirstFileA(path) finds the one file or directory at path, spelled as the
//   file system spells it (no wildcards; letter case matters, so what it finds
//   can be deleted by the same path). It fills cFileName and dwFileAttributes
//   and returns a handle for FindClose, or INVALID_HANDLE_VALUE.
#pragma once

#include <vector>

#include "platform/framework_core.h"

constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

class CFileFind : public CObject {
public:
    CFileFind() = default;
    ~CFileFind() override;
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    BOOL FindFile(LPCSTR pattern);
    BOOL FindNextFile();
    BOOL IsDirectory() const;
    CString GetFileName() const;
    CString GetFilePath() const;
    CString GetFileTitle() const;
    void Close();

private:
    struct Entry {
        CString name;
        DWORD attributes;
    };
    CString m_root;
    std::vector<Entry> m_entries;
    std::size_t m_next = 0;
    const Entry* current() const;
};

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    char cFileName[MAX_PATH];
};

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~std::uintptr_t{0});

HANDLE FindFirstFileA(LPCSTR path, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE search);
