// Tool tips on QToolTip.
#include <QApplication>
#include <QToolTip>
#include <QWidget>

#include <climits>

#include "platform/native/native.h"

namespace platform::native {

void ShowToolTip(POINT at, const std::string& utf8) {
    const QString tip = QString::fromStdString(utf8);
    QToolTip::showText(QPoint(at.x, at.y), tip, nullptr, QRect(), INT_MAX);
    // The tip window carries its text as its title too, for accessibility tools.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel")) widget->setWindowTitle(tip);
}

void HideToolTip() { QToolTip::hideText(); }

}  // namespace platform::native
