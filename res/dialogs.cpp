// The program's dialog templates.
#include "platform/framework.h"
#include "res/resource_ids.h"

namespace {

constexpr int IDC_STATIC = -1;

// The About box: the circular picture, and the text beside it.
const DialogControl kAboutControls[] = {
    {IDC_STATIC, "STATIC", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_REALSIZEIMAGE, 0, 0, 75, 75,
     MAKEINTRESOURCE(IDB_ABOUT)},
    {IDC_TEXT, "STATIC", WS_CHILD | WS_VISIBLE | SS_RIGHT, 97, 7, 33, 8, "IDC_TEXT"},
};

}  // namespace

const DialogTemplate g_dialogTemplates[] = {
    {IDD_CLOCK, WS_POPUP | DS_SETFONT, WS_EX_APPWINDOW, 5, 5},
    {IDD_ABOUT, WS_POPUP | DS_CENTER | DS_SETFOREGROUND | DS_SETFONT | DS_ABSALIGN, 0, 137, 75, kAboutControls,
     sizeof kAboutControls / sizeof kAboutControls[0]},
};

const std::size_t g_dialogTemplateCount = sizeof g_dialogTemplates / sizeof g_dialogTemplates[0];
