// Test-only controls of the platform stand-ins. Never called by the program.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace platform::testing {

// Creates the application object that windows and fonts need, once per process;
// headless (Qt's offscreen platform) unless QT_QPA_PLATFORM says otherwise.
void StartGuiForTests();

// Runs the callback on the user-interface thread once the event loop is running
// (after delayMilliseconds).
void RunSoon(std::function<void()> callback, int delayMilliseconds = 0);

// While set, message boxes are recorded here instead of shown, and answer IDOK
// (IDNO when they ask);
// whenShown, when given, runs as each box comes (to look at the program then).
struct ShownMessageBox {
    std::string caption;
    std::string text;
    UINT type;
    HWND owner;
};
void CaptureMessageBoxes(std::vector<ShownMessageBox>* boxes, std::function<void()> whenShown = {});

// While set, TrackPopupMenu hands its menu to the chooser instead of showing
// it, and posts the command the chooser returns (0: none) as a user's choice.
void InterceptPopupMenus(std::function<UINT(HMENU menu, POINT at)> chooser);

// Replaces a typed resource's bytes (type as given to FindResourceA, e.g. "WAVE",
// or "BITMAP"/"ICON" for RT_BITMAP/RT_ICON); std::nullopt makes it missing.
void OverrideResource(const std::string& type, UINT id, std::optional<std::string> bytes);
// Replaces a string resource; std::nullopt makes it missing.
void OverrideString(UINT id, std::optional<std::string> text);
// Drops every override.
void ClearResourceOverrides();

// The GDI objects and device contexts alive now, stock objects not counted.
struct GdiObjectCounts {
    int bitmaps;
    int brushes;
    int pens;
    int fonts;
    int regions;
    int deviceContexts;
};
GdiObjectCounts LiveGdiObjects();
// The window as an expose paints it into a transparent ARGB buffer (what a
// compositor receives): pixels row by row, width * height of them.
std::vector<std::uint32_t> PaintedPixels(HWND window, int* width, int* height);

// The family of the face that draws the text of the context's font.
std::string FontFamilyInUse(HDC dc);

}  // namespace platform::testing
