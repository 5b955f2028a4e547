// The framework's file search over a folder.
#include "platform/filefind.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/kernel/casefold.h"
#include "platform/kernel/file_attributes.h"

namespace fs = std::filesystem;
using platform::AttributesOf;

namespace {

// Windows wildcards over whole names: "?" one character, "*" any run.
bool WildcardMatch(const std::u32string& pattern, const std::u32string& name) {
    // Matches greedily and remembers only the latest "*". For "*ab" on "aab", the first "a"
    // matches, then "b" fails on the second "a"; the star takes in one more character and the rest
    // matches from there.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::u32string::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            star = p++;
            resume = n;
        } else if (star != std::u32string::npos) {
            // Lets the star swallow one more character and retries the pattern just after it.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    // The name is used up, so only trailing stars may remain in the pattern.
    return p == pattern.size();
}

}  // namespace

CFileFind::~CFileFind() { Close(); }

// The whole search happens here and later calls walk the stored result, so changes in the folder
// are not seen. FindNextFile must be called before the getters give an entry.
BOOL CFileFind::FindFile(LPCSTR pattern) {
    Close();
    if (pattern == nullptr) return FALSE;
    const std::string_view whole = pattern;
    const std::size_t slash = whole.rfind('/');
    // "?" and "*" are legal in a folder's name here: only the last part is a pattern.
    const std::string_view folder = slash == std::string_view::npos ? "" : whole.substr(0, slash + 1);
    std::error_code error;
    // An absolute folder replaces the current path in this join, while a relative one is appended
    // to it.
    const fs::path root = (fs::current_path(error) / folder).lexically_normal();
    if (error) return FALSE;
    const std::u32string wanted = platform::FoldCase(std::string(whole.substr(folder.size())));
    std::vector<std::pair<std::u32string, Entry>> found;
    // A folder that cannot be opened yields no entries and so FALSE; an error midway ends the scan
    // but keeps what was found.
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::u32string folded = platform::FoldCase(name);
        if (WildcardMatch(wanted, folded)) found.push_back({std::move(folded), {name, AttributesOf(it->path())}});
    }
    if (found.empty()) return FALSE;
    // Windows delivers names sorted, so every scan meets the same ones first.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        // Names that differ only in case fall back to their exact bytes, which keeps the order
        // fixed.
        return a.first != b.first ? a.first < b.first : a.second.name.str() < b.second.name.str();
    });
    for (auto& [folded, entry] : found) m_entries.push_back(std::move(entry));
    m_root = root.string();
    // The trailing slash goes, except for the root folder "/", which is nothing else.
    if (m_root.GetLength() > 1 && m_root.str().ends_with('/')) m_root = m_root.Left(m_root.GetLength() - 1);
    return TRUE;
}

// Steps to the next entry and tells whether more follow it. With two entries the first call gives
// TRUE and the second FALSE, yet the second entry is then current and must still be handled.
BOOL CFileFind::FindNextFile() {
    if (m_next < m_entries.size()) ++m_next;
    return m_next < m_entries.size();
}

// m_next is one past the current entry; 0 means that FindNextFile has not yet reached one.
const CFileFind::Entry* CFileFind::current() const { return m_next == 0 ? nullptr : &m_entries[m_next - 1]; }

BOOL CFileFind::IsDirectory() const {
    const Entry* entry = current();
    return entry != nullptr && (entry->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

CString CFileFind::GetFileName() const {
    const Entry* entry = current();
    return entry ? entry->name : CString();
}

CString CFileFind::GetFilePath() const {
    const Entry* entry = current();
    if (entry == nullptr) return CString();
    const bool atRoot = m_root.str().ends_with('/');
    return m_root + (atRoot ? CString() : CString("/")) + entry->name;
}

CString CFileFind::GetFileTitle() const {
    const CString name = GetFileName();
    // Only the last dot counts: "a.tar.gz" gives "a.tar".
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

void CFileFind::Close() {
    m_root.Empty();
    m_entries.clear();
    // Must be reset along with the entries, because current() indexes them without a range check.
    m_next = 0;
}
