// The Qt application, its event loops and timers.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdlib>

#include "platform/native/native.h"

namespace platform::native {

int WithApplication(int& argc, char** argv, const std::function<int()>& body) {
    QApplication application(argc, argv);
    return body();
}

void StartHeadlessApplication() {
    if (QApplication::instance()) return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "velomire_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

bool ApplicationRunning() { return QApplication::instance() != nullptr; }

int RunEventLoop() { return QApplication::exec(); }

struct ModalLoop::Impl {
    QEventLoop loop;
};

ModalLoop::ModalLoop() : m_impl(std::make_unique<Impl>()) {}
ModalLoop::~ModalLoop() = default;
void ModalLoop::Run() { m_impl->loop.exec(); }
void ModalLoop::Quit() { m_impl->loop.quit(); }

void RunOnUiThread(std::function<void()> callback, int delayMilliseconds) {
    // A queued call is safe from any thread; a delayed one is made there.
    if (delayMilliseconds == 0)
        QMetaObject::invokeMethod(QApplication::instance(), std::move(callback), Qt::QueuedConnection);
    else
        QTimer::singleShot(delayMilliseconds, QApplication::instance(), std::move(callback));
}

struct Timer::Impl {
    QTimer timer;
};

Timer::Timer(std::function<void()> onTimeout) : m_impl(std::make_unique<Impl>()) {
    m_impl->timer.setSingleShot(true);
    QObject::connect(&m_impl->timer, &QTimer::timeout, std::move(onTimeout));
}
Timer::~Timer() = default;
void Timer::Start(int milliseconds) { m_impl->timer.start(milliseconds); }
void Timer::Stop() { m_impl->timer.stop(); }

}  // namespace platform::native
