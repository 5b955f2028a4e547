// What the window bridge tells the other native files about its widgets.
// Inside platform/native/ only.
#pragma once

#include <optional>

#include "platform/native/native.h"

class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace platform::native {

// Whether the widget is a platform window's (not a message box, tool tip or popup).
bool IsBridgeWidget(const QWidget* widget);
// A shown window's widget; null for one never shown.
QWidget* WidgetOf(const Window& window);
// Called as a window is shown: from then on a lost display runs the rescue.
void ArmDisplayLostRescue();
// The key as windows and popup menus tell it; nothing for a key they ignore.
std::optional<KeyInput> KeyInputOf(const QKeyEvent& event);
// A window's mouse event as its sink is told it (no button for a move).
MouseInput MouseInputOf(MouseAction action, const QMouseEvent& event);
// Lets the widget take dropped local files and tell the sink, or stops it.
void AcceptFileDrops(QWidget& widget, WindowSink& sink, bool accept);

}  // namespace platform::native
