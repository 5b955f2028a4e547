// The Qt application, its event loops and timers.
#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/native/backend.h"
#include "platform/native/native.h"

namespace platform::native {

namespace {

// Qt's platform as the user named it: a -platform argument, else
// QT_QPA_PLATFORM; empty when neither.
std::string_view platformChosenByUser(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0) return argv[i + 1];
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return platform ? platform : "";
}

// Without any display Qt would abort with a core dump.
bool choosePlatform(int argc, char** argv) {
    if (ChoosePlatform(platformChosenByUser(argc, argv))) return true;
    std::fputs("velomire: needs an X11 display, or a Wayland display and Qt's Wayland platform plugin\n", stderr);
    return false;
}

// Qt has no picture format for a screen of fewer than 15 bits of colour (in
// practice an 8-bit one of 256 colours): it would show nothing and warn at
// every repaint.
bool screenHasEnoughColours() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->depth() >= 15) return true;
    std::fprintf(stderr, "velomire: needs a screen of 15-bit colour or more (this one has %d-bit)\n", screen->depth());
    return false;
}

}  // namespace

int WithApplication(int& argc, char** argv, const std::function<int()>& body) {
    if (!choosePlatform(argc, argv)) return 1;
    QApplication application(argc, argv);
    ChooseBackend();
    if (!screenHasEnoughColours()) return 1;
    return body();
}

void StartHeadlessApplication() {
    if (QApplication::instance()) return;
    SetOwnVariable("QT_QPA_PLATFORM", "offscreen", true);
    static int argc = 1;
    static char name[] = "velomire_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    ChooseBackend();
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
