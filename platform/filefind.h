// File search: the framework's CFileFind over a folder. The kernel's
// FindFirstFileA, for asking whether one file exists, is in platform/kernel.h.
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
#pragma once

#include <vector>

#include "platform/framework_core.h"
#include "platform/kernel.h"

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
