// Files, the current directory and code pages.
#include <QByteArray>
#include <QString>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/kernel.h"

BOOL DeleteFileA(LPCSTR path) { return path && ::unlink(path) == 0; }

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
    std::string directory(PATH_MAX, '\0');
    if (!::getcwd(directory.data(), directory.size())) return 0;
    directory.resize(std::strlen(directory.c_str()));
    if (!buffer || size <= directory.size()) return static_cast<DWORD>(directory.size() + 1);
    std::memcpy(buffer, directory.c_str(), directory.size() + 1);
    return static_cast<DWORD>(directory.size());
}

// The ANSI code page is UTF-8 here. Bytes that are not UTF-8 have no UTF-16
// form, and a replacement character would name another file: a text that does
// not convert back to the same bytes fails.
int MultiByteToWideChar(UINT, DWORD, LPCSTR text, int length, LPWSTR wide, int wideLength) {
    if (!text) return 0;
    const bool terminated = length < 0;
    const std::size_t bytes = terminated ? std::strlen(text) : static_cast<std::size_t>(length);
    const QByteArray original(text, static_cast<qsizetype>(bytes));
    const QString converted = QString::fromUtf8(original);
    if (converted.toUtf8() != original) return 0;
    const int needed = static_cast<int>(converted.size()) + (terminated ? 1 : 0);
    if (wideLength == 0) return needed;
    if (!wide || wideLength < needed) return 0;
    std::memcpy(wide, converted.utf16(), static_cast<std::size_t>(converted.size()) * sizeof(WCHAR));
    if (terminated) wide[converted.size()] = u'\0';
    return needed;
}
