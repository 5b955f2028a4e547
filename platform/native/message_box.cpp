// Message boxes on QMessageBox.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>

#include "platform/native/bridge.h"
#include "platform/native/native.h"

namespace platform::native {
namespace {

// Ctrl+C copies the caption and the text, as message boxes do on Windows.
class CopyableMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Everything but the copy shortcut must reach the base class, which handles Escape and the
        // other dialog keys.
        if (!event->matches(QKeySequence::Copy)) {
            QMessageBox::keyPressEvent(event);
            return;
        }
        const QString rule = QStringLiteral("---------------------------\n");
        QGuiApplication::clipboard()->setText(rule + windowTitle() + "\n" + rule + text() + "\n" + rule + "OK\n" +
                                              rule);
    }
};

}  // namespace

bool ShowMessageBox(const std::string& caption, const std::string& text, BoxIcon icon, bool yesNo,
                    const Window* owner) {
    // Indexed by BoxIcon's value, so the order must follow that enum: Question is 2 and picks the
    // third entry. A new BoxIcon needs its entry at the same position.
    static constexpr QMessageBox::Icon kIcons[] = {QMessageBox::NoIcon, QMessageBox::Critical, QMessageBox::Question,
                                                   QMessageBox::Information};
    // The owner's widget becomes the Qt parent, which makes the box transient for it. The owner
    // must outlive the call, because a parent deletes its children and this one is on the stack.
    CopyableMessageBox box(kIcons[static_cast<int>(icon)], QString::fromStdString(caption),
                           QString::fromStdString(text), yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                           owner ? WidgetOf(*owner) : nullptr);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (yesNo) {
        box.setDefaultButton(QMessageBox::Yes);  // the first, as on Windows
        // Escape then answers No, so the function returns false.
        box.setEscapeButton(QMessageBox::No);
    }
    // Blocks in a nested event loop, so timers and repaints still run meanwhile.
    const int answer = box.exec();
    // A box with OK alone returns true even when dismissed with Escape, as Qt takes a single
    // button for the escape button.
    return answer == QMessageBox::Ok || answer == QMessageBox::Yes;
}

}  // namespace platform::native
