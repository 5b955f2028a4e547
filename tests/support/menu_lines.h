// A menu written out for comparison: one line per item.
#pragma once

#include <string>
#include <vector>

#include "platform/menu.h"

namespace menu_lines {

inline std::string TextOf(HMENU menu, UINT item, UINT flags) {
    char buffer[128];
    GetMenuStringA(menu, item, buffer, sizeof buffer, flags);
    return buffer;
}

// Each item's identifier or kind and its text: "-" for a separator, "> " for a
// submenu, and "✓ " before a checked item.
inline std::vector<std::string> Describe(HMENU menu) {
    std::vector<std::string> lines;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT position = static_cast<UINT>(i);
        const std::string text = TextOf(menu, position, MF_BYPOSITION);
        const std::string check = GetMenuState(menu, position, MF_BYPOSITION) == MF_CHECKED ? "✓ " : "";
        if (GetSubMenu(menu, i))
            lines.push_back(check + "> " + text);
        else if (GetMenuItemID(menu, i) == 0 && text.empty())
            lines.push_back("-");
        else
            lines.push_back(check + std::to_string(GetMenuItemID(menu, i)) + " " + text);
    }
    return lines;
}

}  // namespace menu_lines
