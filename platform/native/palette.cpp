// The desktop's colours, from the widget palette of its menus and dialogs.
#include <QApplication>
#include <QPalette>

#include "platform/native/native.h"

namespace platform::native {
namespace {

// Answers which colour a menu or dialog part has, from the live widget palettes once an
// application object exists and from a fixed light table before that. Nothing is cached, so a
// changed palette shows at the next call.
Rgb fromQColor(const QColor& c) {
    // QColor gives each channel as 0 to 255, so the casts lose nothing; alpha is dropped.
    return Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
               static_cast<std::uint8_t>(c.blue())};
}

// Qt's own light palette, for the time before the application exists.
Rgb defaultColor(DesktopColorRole role) {
    switch (role) {
    case DesktopColorRole::MenuHighlight: return Rgb{0x30, 0x8C, 0xC6};
    case DesktopColorRole::MenuHighlightText: return Rgb{0xFF, 0xFF, 0xFF};
    case DesktopColorRole::MenuText:
    case DesktopColorRole::DialogText: return Rgb{0, 0, 0};
    // Takes both background roles, which share one grey.
    default: return Rgb{0xEF, 0xEF, 0xEF};
    }
}

}  // namespace

Rgb DesktopColor(DesktopColorRole role) {
    if (!qApp) return defaultColor(role);
    // Looked up by widget class name, so a palette set for menus alone is honoured; without one Qt
    // gives the application's general palette.
    const QPalette menu = QApplication::palette("QMenu");
    const QPalette dialog = QApplication::palette("QDialog");
    switch (role) {
    case DesktopColorRole::MenuBackground: return fromQColor(menu.color(QPalette::Window));
    case DesktopColorRole::MenuText: return fromQColor(menu.color(QPalette::WindowText));
    case DesktopColorRole::MenuHighlight: return fromQColor(menu.color(QPalette::Highlight));
    case DesktopColorRole::MenuHighlightText: return fromQColor(menu.color(QPalette::HighlightedText));
    case DesktopColorRole::DialogBackground: return fromQColor(dialog.color(QPalette::Window));
    case DesktopColorRole::DialogText: return fromQColor(dialog.color(QPalette::WindowText));
    }
    // Reached only by a value outside the enum, as each named role returns above.
    return defaultColor(role);
}

}  // namespace platform::native
