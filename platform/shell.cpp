/*
 * Opens documents and addresses through Qt's desktop services and hands out the autostart folder's
 * path as an item list. The list is allocated by SHGetSpecialFolderLocation, read by
 * SHGetPathFromIDListA and freed through the allocator from SHGetMalloc.
 */
#include "platform/shell.h"

#include "platform/xdg.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
HINSTANCE result(std::uintptr_t code) { return reinterpret_cast<HINSTANCE>(code); }
}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR directory, int) {
    if (!file || !*file) return result(2);  // file not found
    if (verb && *verb && std::strcmp(verb, "open") != 0) return result(31);  // no association
    const QString name = QString::fromUtf8(file);
    QUrl url(name, QUrl::StrictMode);
    // No scheme means a file name; a one-letter scheme is taken for a drive letter, as in "C:\x",
    // and not for an address.
    if (url.scheme().size() < 2) {
        const QDir base(directory && *directory ? QString::fromUtf8(directory) : QDir::currentPath());
        url = QUrl::fromLocalFile(base.absoluteFilePath(name));
    }
    // Callers test for a result above 32, the Windows sign of success.
    return result(QDesktopServices::openUrl(url) ? 42 : 2);
}

struct ITEMIDLIST {
    std::string path;
};

namespace {

class ShellAllocator final : public IMalloc {
public:
    // The cast is valid just for lists made with new in SHGetSpecialFolderLocation; null is
    // harmless.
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
    // The size excludes the NUL, so a path of MAX_PATH bytes would not fit.
    if (!list || !path || list->path.size() >= MAX_PATH) return FALSE;
    std::memcpy(path, list->path.c_str(), list->path.size() + 1);
    return TRUE;
}
