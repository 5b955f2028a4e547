// A drag source of the tests' own, as a file manager is one: a small window
// titled "drag source"; a left press on it drags the files named on the
// command line (as file URLs, over XDND) until the button is let go. It prints
// "dropped" or "refused", answers the target's requests for the files a while,
// and ends.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class Source : public QWidget {
public:
    explicit Source(QList<QUrl> files) : m_files(std::move(files)) {
        setWindowTitle("drag source");
        setFixedSize(80, 80);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(m_files);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::puts(action == Qt::CopyAction ? "dropped" : "refused");
        std::fflush(stdout);
        // The target reads the files only once the drop has been told: stay to answer.
        QTimer::singleShot(2000, qApp, &QApplication::quit);
    }

private:
    QList<QUrl> m_files;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<QUrl> files;
    for (int i = 1; i < argc; ++i) files.append(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i])));
    Source source(files);
    source.move(40, 40);
    source.show();
    return app.exec();
}
