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

void ShowMessageBox(const std::string& caption, const std::string& text, bool error, const Window* owner) {
    CopyableMessageBox box(error ? QMessageBox::Critical : QMessageBox::NoIcon, QString::fromStdString(caption),
                           QString::fromStdString(text), QMessageBox::Ok, owner ? WidgetOf(*owner) : nullptr);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

}  // namespace platform::native
