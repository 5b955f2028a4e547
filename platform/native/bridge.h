// What the window bridge tells the other native files about its widgets.
// Inside platform/native/ only.
#pragma once

class QWidget;

namespace platform::native {

// Whether the widget is a platform window's (not a message box, tool tip or popup).
bool IsBridgeWidget(const QWidget* widget);
// Called as a window is shown: from then on a lost display runs the rescue.
void ArmDisplayLostRescue();

}  // namespace platform::native
