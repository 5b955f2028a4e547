// What the window bridge tells the other native files about its widgets.
// Inside platform/native/ only.
#pragma once

class QWidget;

namespace platform::native {

// Whether the widget is a platform window's (not a message box, tool tip or popup).
bool IsBridgeWidget(const QWidget* widget);

}  // namespace platform::native
