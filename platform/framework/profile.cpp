// The profile readers beside the application's profile writer.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/framework.h"
#include "platform/registry.h"

namespace {

// strtol with the range of a 32-bit long: out-of-range numbers saturate.
long strtol32(const char* text, char** end) {
    errno = 0;
    const long long value = std::strtoll(text, end, 10);
    // Needed where long is wider than 32 bits: "3000000000" becomes 2147483647.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<long>(value);
}

}  // namespace

// Needs an application object whose registry key and profile name are set. The default is returned
// for a missing key, a missing entry or a value that is not REG_SZ.
CString ReadProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue) {
    CWinApp* app = AfxGetApp();
    CString path = "Software\\";
    path += app->m_pszRegistryKey;
    path += '\\';
    path += app->m_pszProfileName;
    path += '\\';
    path += section;

    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_CURRENT_USER, path, &key) != ERROR_SUCCESS) return defaultValue;
    DWORD type = 0, size = 0;
    // The first query gets only type and size, the second fills a buffer of that size.
    LONG status = RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size);
    std::vector<char> data;
    if (status == ERROR_SUCCESS && type == REG_SZ) {
        data.resize(size);
        status = RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return defaultValue;
    // Stored text may or may not end in a NUL, so the length stops at whichever comes first, the
    // NUL or the data's end.
    std::size_t length = 0;
    while (length < size && data[length] != '\0') ++length;
    return CString(data.data(), static_cast<int>(length));
}

int ReadProfileInt(LPCSTR section, LPCSTR entry, int defaultValue) {
    CString defaultText;
    // As text, the default takes the same path through the parser as a stored value.
    defaultText.Format("%d", defaultValue);
    const CString text = ReadProfileString(section, entry, defaultText);
    if (text.IsEmpty()) return defaultValue;
    char* end = nullptr;
    const long value = strtol32(text, &end);
    // Text after the number, as in "12x", rejects it. The limits are rejected too, since a
    // saturated value looks the same.
    if (*end != '\0' || value == INT_MAX || value == INT_MIN) return defaultValue;
    // A stored -1 counts as no value, so -1 comes back only when it is the default.
    if (value == -1) return defaultValue;
    return static_cast<int>(value);
}
