// Message boxes with the application's name as caption.
#include <functional>
#include <utility>

#include "platform/framework.h"
#include "platform/testing.h"

namespace {
std::vector<platform::testing::ShownMessageBox>* g_capturedBoxes = nullptr;
std::function<void()> g_whenBoxShown;
}  // namespace

int AfxMessageBox(LPCSTR text, UINT type, UINT) {
    const char* caption = AfxGetAppName();
    const std::string captionText = caption ? caption : "";
    const std::string bodyText = text ? text : "";
    // While capturing, no window appears. The box is recorded before the callback runs, so the
    // callback can inspect it, and the answer is IDOK whatever buttons the type asks for.
    if (g_capturedBoxes) {
        g_capturedBoxes->push_back({captionText, bodyText, type});
        if (g_whenBoxShown) g_whenBoxShown();
        return IDOK;
    }
    return MessageBoxA(nullptr, bodyText.c_str(), captionText.c_str(), type);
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
