// Files dropped from a file manager (XDND on X11, through Qt's drop events):
// local files only, told to the window's sink once the drop is over.
#include <QDropEvent>
#include <QMimeData>
#include <QObject>
#include <QUrl>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/native/bridge.h"

namespace platform::native {

namespace {

std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (data && data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
    return files;
}

class FileDrops : public QObject {
public:
    FileDrops(QWidget& widget, WindowSink& sink) : QObject(&widget), m_sink(sink) {}

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            if (LocalFiles(drag->mimeData()).empty()) return false;
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            std::vector<std::string> files = LocalFiles(drop->mimeData());
            if (files.empty()) return false;
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            const QPoint at = drop->position().toPoint();
            // The source hears that the drop is over before the files are made into anything.
            QMetaObject::invokeMethod(
                this,
                [this, files = std::move(files), at] {
                    m_sink.FilesDropped(files, POINT{at.x(), at.y()});
                },
                Qt::QueuedConnection);
            return true;
        }
        default: return false;
        }
    }

private:
    WindowSink& m_sink;
};

}  // namespace

void AcceptFileDrops(QWidget& widget, WindowSink& sink, bool accept) {
    const QObjectList children = widget.children();
    for (QObject* child : children)
        if (auto* drops = dynamic_cast<FileDrops*>(child)) delete drops;
    widget.setAcceptDrops(accept);
    if (accept) widget.installEventFilter(new FileDrops(widget, sink));
}

}  // namespace platform::native
