// Message boxes with the application's name as caption.
#include <functional>
#include <utility>

#include "platform/framework.h"
#include "platform/framework_testing.h"

namespace {
std::vector<platform::testing::ShownMessageBox>* g_capturedBoxes = nullptr;
std::function<void()> g_whenBoxShown;
}  // namespace

namespace {

// The main window owns the box while it shows, so that the box stands above it
// even when it is topmost.
HWND boxOwner() {
    const CWnd* main = AfxGetMainWnd();
    return main && IsWindowVisible(main->m_hWnd) ? main->m_hWnd : nullptr;
}

}  // namespace

int AfxMessageBox(LPCSTR text, UINT type, UINT) {
    const char* caption = AfxGetAppName();
    const std::string captionText = caption ? caption : "";
    const std::string bodyText = text ? text : "";
    const HWND owner = boxOwner();
    if (g_capturedBoxes) {
        g_capturedBoxes->push_back({captionText, bodyText, type, owner});
        if (g_whenBoxShown) g_whenBoxShown();
        return (type & MB_YESNO) == MB_YESNO ? IDNO : IDOK;
    }
    return MessageBoxA(owner, bodyText.c_str(), captionText.c_str(), type);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId) {
    CString text;
    // An unknown id leaves the text empty, and the box then appears without a message.
    text.LoadString(stringId);
    return AfxMessageBox(text, type, helpId);
}

namespace platform::testing {

// The vector stays the caller's and must outlive the capture; passing null brings real boxes back.
void CaptureMessageBoxes(std::vector<ShownMessageBox>* boxes, std::function<void()> whenShown) {
    g_capturedBoxes = boxes;
    g_whenBoxShown = std::move(whenShown);
}

}  // namespace platform::testing
