/*
 * Keeps registry keys as groups of an INI file. A handle carries its file, its group and the
 * values set but not yet written; queries look at those first and then at the file. Writing reads
 * the file anew, merges the waiting values and replaces it whole. The write lock is taken on
 * creating a key or on the first value set, and held until the key is closed, so that reading,
 * merging and replacing happen under one lock.
 */
#include "platform/registry.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/xdg.h"
#include "platform/registry/settings_file.h"

// An HKEY points to one of these on the heap, which RegCloseKey deletes.
struct HKEY__ {
    std::string file;
    std::string group;                                         // empty for the program key itself
    std::vector<std::pair<std::string, std::string>> pending;  // name, encoded value; not yet in the file
    bool locked = false;                                       // holds the file's write lock
};

namespace {

using namespace platform;

// Empty components are kept for keyFor to reject: "A\\B" with a doubled separator gives "A", ""
// and "B". The result has at least one part, even for an empty path.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('\\', start);
        parts.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// Software\<company>\<program>[\<section>] becomes a file and a group.
std::optional<HKEY__> keyFor(HKEY parent, LPCSTR subKey) {
    if (parent != HKEY_CURRENT_USER || !subKey) return std::nullopt;
    const std::vector<std::string> parts = splitPath(subKey);
    if (parts.size() < 3 || parts.size() > 4 || parts[0] != "Software") return std::nullopt;
    // The parts become a folder, a file name and a group line: a slash or ".." would lead out of
    // the settings folder, and a bracket or line break would spoil the [section] line.
    for (const std::string& part : parts)
        if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos ||
            part.find_first_of("[]\n\r") != std::string::npos)
            return std::nullopt;
    const std::string config = XdgConfigHome();
    if (config.empty()) return std::nullopt;
    // Software\A\B\C gives A/B.conf under the settings folder with group C; Software\A\B gives the
    // same file with an empty group.
    return HKEY__{config + "/" + parts[1] + "/" + parts[2] + ".conf", parts.size() == 4 ? parts[3] : "", {}};
}

// Rewrites the file with the key's pending values in one replacement; the caller
// holds the write lock.
LONG writePending(HKEY__& key) {
    IniRead read = ReadIni(key.file);
    if (read.outcome == IniRead::Refused) return ERROR_ACCESS_DENIED;
    IniFile& ini = read.lines;
    // Done even with no values waiting, which is how RegCreateKeyExA makes an empty section.
    if (!key.group.empty() && !HasGroup(ini, key.group)) AddGroup(ini, key.group);
    for (const auto& [name, raw] : key.pending) SetValue(ini, key.group, name, raw);
    key.pending.clear();
    return ReplaceIni(key.file, ini) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

}  // namespace

LONG RegOpenKeyA(HKEY parent, LPCSTR subKey, HKEY* result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    auto key = keyFor(parent, subKey);
    if (!key) return ERROR_FILE_NOT_FOUND;
    const IniRead read = ReadIni(key->file);
    if (read.outcome != IniRead::Read || (!key->group.empty() && !HasGroup(read.lines, key->group)))
        return ERROR_FILE_NOT_FOUND;
    *result = new HKEY__(*key);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY parent, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, void*, HKEY* result, DWORD* disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    auto key = keyFor(parent, subKey);
    if (!key) return ERROR_ACCESS_DENIED;
    // The folders come first because the lock file lies beside the settings file. The lock
    // precedes the read, so that what is found there still holds when the key is written.
    if (!MakeFoldersFor(key->file) || !TakeWriteLock(key->file)) return ERROR_ACCESS_DENIED;
    const IniRead read = ReadIni(key->file);
    const bool exists = read.outcome == IniRead::Read && (key->group.empty() || HasGroup(read.lines, key->group));
    // An existing key is opened without rewriting its file.
    const LONG status = read.outcome == IniRead::Refused ? ERROR_ACCESS_DENIED
                        : exists                         ? ERROR_SUCCESS
                                                         : writePending(*key);
    if (status != ERROR_SUCCESS) {
        // No handle is returned on failure, so no later RegCloseKey could release the lock.
        ReleaseWriteLock(key->file);
        return status;
    }
    if (disposition) *disposition = exists ? 2u : 1u;  // opened existing : created
    *result = new HKEY__(*key);
    (*result)->locked = true;
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize) {
    // HKEY_CURRENT_USER is a number, not a pointer to a key, and must be turned away before
    // anything is dereferenced.
    if (!key || key == HKEY_CURRENT_USER) return ERROR_INVALID_HANDLE;
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    const std::string name = valueName ? valueName : "";
    std::optional<RegistryValue> value;
    // Values set through this handle hide those in the file until they are written.
    for (const auto& [pendingName, raw] : key->pending)
        if (pendingName == name) value = DecodeValue(raw);
    if (!value) {
        const IniRead read = ReadIni(key->file);
        if (read.outcome != IniRead::Read) return ERROR_FILE_NOT_FOUND;
        if (auto raw = FindValue(read.lines, key->group, name)) value = DecodeValue(*raw);
    }
    if (!value) return ERROR_FILE_NOT_FOUND;
    // Set before the size test, so the type is known after ERROR_MORE_DATA too.
    if (type) *type = value->type;
    const DWORD size = static_cast<DWORD>(value->bytes.size());
    if (data) {
        // The text "abc" takes 4 bytes with its NUL: a buffer of 3 stays untouched and the size
        // becomes 4.
        if (*dataSize < size) {
            *dataSize = size;
            return ERROR_MORE_DATA;
        }
        std::memcpy(data, value->bytes.data(), size);
    }
    if (dataSize) *dataSize = size;
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
    // Values live in sections only; the program key has an empty group and takes none.
    if (!key || key == HKEY_CURRENT_USER || key->group.empty()) return ERROR_INVALID_HANDLE;
    const std::string name = valueName ? valueName : "";
    if (!ValidValueName(name) || (!data && dataSize)) return ERROR_INVALID_PARAMETER;
    std::string bytes(reinterpret_cast<const char*>(data), dataSize);
    // Text given without its NUL gets one: "abc" with size 3 is kept as 4 bytes, and size 0 as a
    // lone NUL.
    if (type == REG_SZ && (bytes.empty() || bytes.back() != '\0')) bytes += '\0';
    // A handle from RegOpenKeyA starts unlocked and takes the lock here once; later calls find it
    // held.
    if (!key->locked && !TakeWriteLock(key->file)) return ERROR_ACCESS_DENIED;
    key->locked = true;
    const std::string raw = EncodeValue(type, bytes);
    // Leaves one entry for a name, the last one set.
    std::erase_if(key->pending, [&](const auto& value) { return value.first == name; });
    key->pending.emplace_back(name, raw);
    return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY key) {
    if (!key || key == HKEY_CURRENT_USER) return ERROR_INVALID_HANDLE;
    // Values wait only in a handle that has taken the lock, as writePending requires. With none
    // waiting the file is not touched.
    return key->pending.empty() ? ERROR_SUCCESS : writePending(*key);
}

LONG RegCloseKey(HKEY key) {
    // Written while the lock is still held. The handle is deleted even when writing fails, so the
    // caller must not use it again whatever the status, save for an invalid handle, which is
    // returned untouched.
    const LONG status = RegFlushKey(key);
    if (status == ERROR_INVALID_HANDLE) return status;
    if (key->locked) ReleaseWriteLock(key->file);
    delete key;
    return status;
}
