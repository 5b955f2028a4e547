// The program's run as the window manager keeps it: the display, the message
// loops and the session's end, over the driver.
#include "platform/user/program.h"

#include <utility>

#include "platform/native/native.h"
#include "platform/user/window_internal.h"
#include "platform/window.h"

namespace native = platform::native;

int RunWithDisplay(int& argc, char** argv, const std::function<int()>& body) {
    return native::WithApplication(argc, argv, body);
}

bool DisplayOpen() { return native::ApplicationRunning(); }

std::vector<std::string> platform::EnvironmentForPrograms() { return native::UsersEnvironment(); }

int RunMessageLoop() { return native::RunEventLoop(); }

// Holds the native loop, so users of ModalMessageLoop need no native header.
struct ModalMessageLoop::Impl {
    native::ModalLoop loop;
};

ModalMessageLoop::ModalMessageLoop() : m_impl(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is complete, because unique_ptr must see the whole type to delete it.
ModalMessageLoop::~ModalMessageLoop() = default;
void ModalMessageLoop::Run() { m_impl->loop.Run(); }
void ModalMessageLoop::Quit() { m_impl->loop.Quit(); }

void PostToMessageLoop(std::function<void()> callback) { native::RunOnUiThread(std::move(callback)); }

void WhenSessionEnds(std::function<void()> onEnd) { native::WhenSessionEnds(std::move(onEnd)); }
void WhenSessionSaves(std::function<void()> onSave) { native::WhenSessionSaves(std::move(onSave)); }
void WhenDisplayLost(std::function<void()> rescue) { native::WhenDisplayLost(std::move(rescue)); }

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // A control has no native window of its own, so a control, like a dead or null owner, gives a
    // box without an owner.
    const native::Window* ownerWindow = IsWindow(owner) && !owner->isControl() ? owner->native.get() : nullptr;
    constexpr UINT kIconField = 0xF0;
    // The icon is a number in this field, not separate bits, so the field is compared whole: 0x30
    // contains the bits of both 0x10 (error) and 0x20 (question) but matches neither and gives no
    // icon.
    const UINT iconType = type & kIconField;
    const native::BoxIcon icon = iconType == MB_ICONERROR         ? native::BoxIcon::Error
                                 : iconType == MB_ICONQUESTION    ? native::BoxIcon::Question
                                 : iconType == MB_ICONINFORMATION ? native::BoxIcon::Information
                                                                  : native::BoxIcon::None;
    const bool yesNo = (type & MB_YESNO) == MB_YESNO;
    const bool accepted = native::ShowMessageBox(caption ? caption : "", text ? text : "", icon, yesNo, ownerWindow);
    // Without the yes/no choice the answer is IDOK however the box was closed; accepted counts
    // only for yes/no.
    return !yesNo ? IDOK : accepted ? IDYES : IDNO;
}
