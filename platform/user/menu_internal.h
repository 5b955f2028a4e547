// Menus as the window manager keeps them, shared by its menu files.
#pragma once

#include <string>
#include <vector>

#include "platform/menu.h"

struct MenuItem {
    UINT flags = MF_STRING;  // MF_SEPARATOR, MF_BITMAP, MF_CHECKED
    UINT id = 0;
    std::string text;
    HBITMAP bitmap = nullptr;  // not owned
    HMENU submenu = nullptr;   // owned
};

struct HMENU__ {
    std::vector<MenuItem> items;
    int defaultPosition = -1;
};
