// Screens and the pointer.
#include <QApplication>
#include <QCursor>
#include <QScreen>

#include "platform/native/native.h"

namespace platform::native {
namespace {

// QRect::right() is the last pixel inside, so the far edges come from the size: left 0 and width
// 1920 give right 1920, not 1919.
RECT toRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// Null before the application object exists or while there is no screen, so callers test it.
QScreen* primary() { return qGuiApp ? QGuiApplication::primaryScreen() : nullptr; }

}  // namespace

POINT CursorPosition() {
    const QPoint at = QCursor::pos();
    return POINT{at.x(), at.y()};
}

void MoveCursor(POINT to) { QCursor::setPos(to.x, to.y); }

void ShowBusyCursor(bool busy) {
    // Qt stacks override cursors; skipping a repeated call keeps one restore enough to undo the
    // busy cursor.
    if (!qGuiApp || busy == (QGuiApplication::overrideCursor() != nullptr)) return;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

RECT PrimaryScreenRect() { return primary() ? toRect(primary()->geometry()) : RECT{0, 0, 0, 0}; }

RECT PrimaryWorkArea() { return primary() ? toRect(primary()->availableGeometry()) : RECT{0, 0, 0, 0}; }

std::vector<ScreenArea> Screens() {
    std::vector<ScreenArea> areas;
    if (!primary()) return areas;
    // The primary screen goes first, and the loop skips it so that it is not listed twice.
    areas.push_back({toRect(primary()->geometry()), toRect(primary()->availableGeometry())});
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary()) areas.push_back({toRect(screen->geometry()), toRect(screen->availableGeometry())});
    return areas;
}

int ScreenDepth() {
    QScreen* screen = primary();
    if (!screen) return 32;
    // Depths other than 8 and 16 count as 32, so 24 gives 32.
    return screen->depth() == 16 ? 16 : screen->depth() == 8 ? 8 : 32;
}

}  // namespace platform::native
