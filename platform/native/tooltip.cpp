// The tool tip: a label of the desktop's tool tip look, shown as a popup of
// the window it tells of, so that a compositor keeps it beside that window.
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>

#include "platform/native/backend.h"
#include "platform/native/bridge.h"
#include "platform/native/native.h"

namespace platform::native {
namespace {

class TipLabel : public QLabel {
public:
    TipLabel() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
        setForegroundRole(QPalette::ToolTipText);
        setBackgroundRole(QPalette::ToolTipBase);
        setPalette(QToolTip::palette());
        setFont(QToolTip::font());
        ensurePolished();
        setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
        setIndent(1);
    }

    // Its text as its title too, for accessibility tools.
    void SetText(const QString& text) {
        setText(text);
        setWindowTitle(text);
        resize(sizeHint());
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QStylePainter painter(this);
        QStyleOptionFrame frame;
        frame.initFrom(this);
        painter.drawPrimitive(QStyle::PE_PanelTipLabel, frame);
        painter.end();
        QLabel::paintEvent(event);
    }
};

// Made when it shows and gone when it hides: a widget must not outlive the
// application.
TipLabel* shownTip = nullptr;

// Whole on the screen that holds `at`.
QPoint placeOnScreen(QPoint at, QSize size) {
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) return at;
    const QRect area = screen->geometry();
    return {std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())),
            std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()))};
}

}  // namespace

void ShowToolTip(POINT at, const std::string& utf8, const Window* owner) {
    if (shownTip) return shownTip->SetText(QString::fromStdString(utf8));
    shownTip = new TipLabel;
    shownTip->SetText(QString::fromStdString(utf8));
    shownTip->move(placeOnScreen(QPoint(at.x, at.y), shownTip->size()));
    TheBackend().ShowPopup(*shownTip, owner ? WidgetOf(*owner) : nullptr);
}

void HideToolTip() {
    delete shownTip;
    shownTip = nullptr;
}

}  // namespace platform::native
