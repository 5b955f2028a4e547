// The same floor on a thread of a Qt Widgets program that shows a 150 x 150
// window of its own: what a Qt process costs before it does any work of its
// own. Usage: qt_floor [sleep] (runs until it is killed)
#include <QApplication>
#include <QWidget>

#include <thread>

#include "floor_loop.h"

int main(int argc, char** argv) {
    const bool sleepOnly = floor_loop::Asked(argc, argv, "sleep");
    QApplication application(argc, argv);
    QWidget window;
    window.resize(150, 150);
    window.show();
    std::thread(floor_loop::Run, sleepOnly).detach();
    return application.exec();
}
