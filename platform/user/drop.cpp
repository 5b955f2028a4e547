// Files dropped on a window: WM_DROPFILES with the dropped paths in an HDROP.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user/window_internal.h"
#include "platform/window.h"

// FilesDropped makes one with new for WM_DROPFILES, and it belongs to the receiver until
// DragFinish deletes it.
struct HDROP__ {
    std::vector<std::string> files;
    POINT point;
};

void DragAcceptFiles(HWND window, BOOL accept) {
    if (!IsWindow(window) || window->isControl()) return;
    window->acceptsFiles = accept != FALSE;
    window->native->AcceptFiles(window->acceptsFiles);
}

void HWND__::FilesDropped(const std::vector<std::string>& paths, POINT client) {
    if (!enabled || !acceptsFiles || paths.empty()) return;
    // As a posted message: a window gone by then gets nothing, and nothing is kept.
    platform::native::RunOnUiThread([window = this, serial = serial, paths, client] {
        // A later window may have got the same address, so the serial has to match as well as the
        // handle.
        if (!IsWindow(window) || window->serial != serial) return;
        SendMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(new HDROP__{paths, client}), 0);
    });
}

// Index 0xFFFFFFFF asks for the number of files, and a null buffer for a path's length without its
// terminator, so a caller can allocate length plus one.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size) {
    if (!drop) return 0;
    if (index == 0xFFFFFFFF) return static_cast<UINT>(drop->files.size());
    if (index >= drop->files.size()) return 0;
    const std::string& path = drop->files[index];
    if (!file) return static_cast<UINT>(path.size());
    if (size == 0) return 0;
    // One byte is kept for the terminator: a path of 10 bytes with size 8 copies 7 and returns 7.
    const std::size_t copied = std::min<std::size_t>(path.size(), size - 1);
    std::memcpy(file, path.data(), copied);
    file[copied] = '\0';
    return static_cast<UINT>(copied);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    if (!drop || !point) return FALSE;
    *point = drop->point;
    return TRUE;
}

void DragFinish(HDROP drop) { delete drop; }
