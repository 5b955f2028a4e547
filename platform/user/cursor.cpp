// The system's cursors, shown over the program's windows.
#include <cstdint>

#include "platform/native/native.h"
#include "platform/window.h"

namespace {

// A cursor handle is the resource number it was loaded by.
HCURSOR Handle(LPCSTR name) { return reinterpret_cast<HCURSOR>(const_cast<char*>(name)); }

HCURSOR& Shown() {
    static HCURSOR shown = Handle(IDC_ARROW);
    return shown;
}

}  // namespace

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
    return name == IDC_ARROW || name == IDC_APPSTARTING ? Handle(name) : nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR before = Shown();
    Shown() = cursor ? cursor : Handle(IDC_ARROW);
    if (platform::native::ApplicationRunning()) platform::native::ShowBusyCursor(Shown() == Handle(IDC_APPSTARTING));
    return before;
}
