#include "platform/shell.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/native/native.h"
#include "platform/shell/xdg.h"

namespace {

HINSTANCE result(std::uintptr_t code) { return reinterpret_cast<HINSTANCE>(code); }

// An address begins with a scheme of two or more letters, digits, "+", "-" or
// "." and a colon; a single letter is a drive, not a scheme.
bool hasScheme(const std::string& name) {
    const auto colon = name.find(':');
    if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR directory, int) {
    if (!file || !*file) return result(2);                                   // file not found
    if (verb && *verb && std::strcmp(verb, "open") != 0) return result(31);  // no association
    std::string name = file;
    if (!hasScheme(name)) {
        std::error_code error;
        const std::filesystem::path base =
            directory && *directory ? std::filesystem::path(directory) : std::filesystem::current_path(error);
        name = (base / name).lexically_normal().string();
    }
    return result(platform::native::OpenWithDesktop(name) ? 42 : 2);
}

struct ITEMIDLIST {
    std::string path;
};

namespace {

class ShellAllocator final : public IMalloc {
public:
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
    if (folder != CSIDL_STARTUP) return E_INVALIDARG;
    *list = new ITEMIDLIST{platform::XdgConfigHome() + "/autostart"};
    return S_OK;
}

BOOL SHGetPathFromIDListA(const ITEMIDLIST* list, LPSTR path) {
    if (!list || !path || list->path.size() >= MAX_PATH) return FALSE;
    std::memcpy(path, list->path.c_str(), list->path.size() + 1);
    return TRUE;
}
