// A round window shown through the layer shell module, driven line by line on
// standard input, for proving the module under a real compositor:
//   move X Y     moves it to X, Y on the output
//   menu X Y     opens a menu as its popup at X, Y (window-local)
//   quit
// It answers each line, and its start, with "ok" or "failed" once the
// compositor has the request. A right press on the window opens the menu
// there, as the clock's does.
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSocketNotifier>
#include <QTextStream>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

#include "platform/native/wayland/layer_shell.h"

namespace wayland = platform::native::wayland;

namespace {

constexpr int kSide = 150;
const QColor kFace(0xe0, 0x30, 0x20);

class RoundWindow : public QWidget {
public:
    std::function<void(QPoint)> onRightPress;

    RoundWindow() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::BypassWindowManagerHint) {
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(kSide, kSide);
        setMask(QRegion(rect(), QRegion::Ellipse));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kFace);
        painter.drawEllipse(rect());
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton) onRightPress(event->position().toPoint());
    }
};

void Answer(bool done) { std::cout << (done ? "ok" : "failed") << std::endl; }

}  // namespace

int main(int argc, char** argv) {
    wayland::LeaveBypassingWindowsWithoutRole();
    QApplication application(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: layer_surface_probe X Y\n";
        return 2;
    }
    RoundWindow window;
    window.show();
    Answer(wayland::ShowOverlay(window, QPoint(std::stoi(argv[1]), std::stoi(argv[2]))));

    QMenu menu;
    menu.setWindowFlags(menu.windowFlags() | Qt::BypassWindowManagerHint);
    for (const char* item : {"Первый", "Второй", "Третий"}) menu.addAction(QString::fromUtf8(item));

    const auto openMenu = [&](QPoint at) {
        menu.popup(window.mapToGlobal(at));
        return wayland::ShowPopup(menu, window, at, true);
    };
    window.onRightPress = openMenu;

    QSocketNotifier input(fileno(stdin), QSocketNotifier::Read);
    QTextStream lines(stdin);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        QString command;
        int x = 0, y = 0;
        lines >> command >> x >> y;
        if (command == "move") {
            Answer(wayland::MoveOverlay(window, QPoint(x, y)));
        } else if (command == "menu") {
            Answer(openMenu(QPoint(x, y)));
        } else {
            application.quit();
        }
    });
    return application.exec();
}
