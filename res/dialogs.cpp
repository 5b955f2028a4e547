// The program's dialog templates.
#include "platform/framework.h"
#include "res/resource_ids.h"

namespace {
constexpr DWORD DS_SETFONT = 0x40;
}

const DialogTemplate g_dialogTemplates[] = {
    {IDD_CLOCK, WS_POPUP | DS_SETFONT, WS_EX_APPWINDOW, 5, 5},
};

const std::size_t g_dialogTemplateCount = sizeof g_dialogTemplates / sizeof g_dialogTemplates[0];
