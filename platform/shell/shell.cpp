#include "platform/shell.h"

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/xdg.h"
#include "platform/shell/launch.h"

namespace {

// ShellExecute reports success as a value above 32, so 42 counts as started while 2 and 31 are
// read as errors.
constexpr std::uintptr_t kStarted = 42;
constexpr std::uintptr_t kFileNotFound = 2;
constexpr std::uintptr_t kNoAssociation = 31;

HINSTANCE result(std::uintptr_t code) { return reinterpret_cast<HINSTANCE>(code); }

// What the clock asks for to show the date and time settings.
constexpr const char* kDateTimeProgram = "rundll32.exe";
constexpr const char* kDateTimeParameters = "shell32.dll,Control_RunDLL timedate.cpl,,0";

// The date and time settings each desktop's packages ship, as its own launcher
// entry starts them; the first found on PATH is started. Xfce, LXDE and bare
// window managers ship none; gnome-system-tools' time-admin serves anywhere.
const std::vector<std::vector<std::string>>& dateTimeSettings() {
    static const std::vector<std::vector<std::string>> programs = {
        {"gnome-control-center", "datetime"},
        {"budgie-control-center", "datetime"},
        {"systemsettings", "kcm_clock"},
        {"kcmshell6", "kcm_clock"},
        {"kcmshell5", "clock"},
        {"cinnamon-settings", "calendar"},
        {"mate-time-admin"},
        {"lxqt-admin-time"},
        {"cosmic-settings", "date-time"},
        {"time-admin"},
    };
    return programs;
}

// Only the first program found is tried: if gnome-control-center is on PATH but cannot be
// launched, the answer is kFileNotFound and systemsettings is not attempted.
std::uintptr_t showDateTimeSettings() {
    for (const auto& command : dateTimeSettings())
        if (!platform::FindOnPath(command[0]).empty())
            return platform::LaunchDetached(command) ? kStarted : kFileNotFound;
    return kFileNotFound;
}

// An address begins with a scheme of two or more letters, digits, "+", "-" or
// "." and a colon; a single letter is a drive, not a scheme.
bool hasScheme(const std::string& name) {
    const auto colon = name.find(':');
    // In "C:\notes.txt" the colon is at 1, so it marks a drive; in "mailto:a" it is at 6, and the
    // five characters after the first letter are checked below.
    if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// The document's absolute path when it is a file to open; programs are not run.
std::string documentPath(const std::string& name, LPCSTR directory) {
    std::error_code error;
    const std::filesystem::path base =
        directory && *directory ? std::filesystem::path(directory) : std::filesystem::current_path(error);
    const std::filesystem::path path = (base / name).lexically_normal();
    // A file this user may execute gives an empty path, which execute reports as kFileNotFound.
    if (!std::filesystem::is_regular_file(path, error) || ::access(path.c_str(), X_OK) == 0) return {};
    return path.string();
}

std::uintptr_t execute(const std::string& file, const std::string& parameters, LPCSTR directory) {
    if (file == kDateTimeProgram) return parameters == kDateTimeParameters ? showDateTimeSettings() : kNoAssociation;
    if (hasScheme(file)) return platform::LaunchDetached({"xdg-open", file}) ? kStarted : kNoAssociation;
    const std::string document = documentPath(file, directory);
    if (document.empty()) return kFileNotFound;
    return platform::LaunchDetached({"xdg-open", document}) ? kStarted : kNoAssociation;
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int) {
    if (!file || !*file) return result(kFileNotFound);
    if (verb && *verb && std::strcmp(verb, "open") != 0) return result(kNoAssociation);
    return result(execute(file, parameters ? parameters : "", directory));
}

struct ITEMIDLIST {
    std::string path;
};

namespace {

class ShellAllocator final : public IMalloc {
public:
    // The cast must name the type that SHGetSpecialFolderLocation allocates, or the string inside
    // would not be destroyed.
    void Free(void* memory) override { delete static_cast<ITEMIDLIST*>(memory); }
    ULONG Release() override { return 1; }
};

}  // namespace

HRESULT SHGetMalloc(IMalloc** allocator) {
    static ShellAllocator shared;
    if (!allocator) return E_INVALIDARG;
    *allocator = &shared;
    return S_OK;
}

HRESULT SHGetSpecialFolderLocation(HWND, int folder, LPITEMIDLIST* list) {
    if (!list) return E_INVALIDARG;
    *list = nullptr;
    std::string path;
    if (folder == CSIDL_STARTUP) {
        path = platform::XdgConfigHome();
        if (!path.empty()) path += "/autostart";
    } else if (folder == CSIDL_LOCAL_APPDATA) {
        path = platform::XdgDataHome();
    } else if (folder == CSIDL_APPDATA) {
        path = platform::XdgConfigHome();
    } else {
        return E_INVALIDARG;
    }
    if (path.empty()) return E_FAIL;
    *list = new ITEMIDLIST{path};
    return S_OK;
}

namespace {

BOOL copyPath(const std::string& from, LPSTR to) {
    // The equal case is refused too, because the terminating zero needs a byte: at most MAX_PATH -
    // 1 characters fit.
    if (!to || from.size() >= MAX_PATH) return FALSE;
    std::memcpy(to, from.c_str(), from.size() + 1);
    return TRUE;
}

}  // namespace

BOOL SHGetPathFromIDListA(const ITEMIDLIST* list, LPSTR path) { return list && copyPath(list->path, path); }

// With the two default folders, index 0 gives /usr/local/share, 1 gives /usr/share and 2 gives
// FALSE.
BOOL SHGetSharedDataFolderA(int index, LPSTR path) {
    const std::vector<std::string> folders = platform::XdgDataDirs();
    return index >= 0 && static_cast<std::size_t>(index) < folders.size() &&
           copyPath(folders[static_cast<std::size_t>(index)], path);
}
