// The end of the session: the signals a session sends its programs, the session
// manager's request to commit data, and the display going away.
#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/native/backend.h"
#include "platform/native/bridge.h"
#include "platform/native/native.h"

namespace platform::native {
namespace {

// Written by the signal handler, read by the event loop.
int g_signalPipe[2] = {-1, -1};

void noteSignal(int number) {
    const int saved = errno;
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

// Message boxes and popups end first, so that their nested loops return and the
// close runs from the window's own loop.
void endInOrder(const std::function<void()>& onEnd) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && !IsBridgeWidget(widget)) widget->close();
    onEnd();
}

// The session manager's order to end reaches Qt as a request to quit, which
// would ask each window to close and stop at the first that decides for itself
// (all of ours do), leaving a dialog's loop running: it ends in order instead.
class QuitInOrder : public QObject {
public:
    explicit QuitInOrder(std::function<void()> onEnd) : QObject(qApp), m_onEnd(std::move(onEnd)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Quit || watched != qApp) return false;
        endInOrder(m_onEnd);
        return true;
    }

private:
    std::function<void()> m_onEnd;
};

std::function<void()>& displayLostRescue() {
    static std::function<void()> rescue;
    return rescue;
}

// Qt ends the process when its display connection breaks; this runs then, on
// the user-interface thread, while the program's objects still live.
void rescueIfDisplayLost() {
    static bool rescuing = false;
    if (rescuing || !QApplication::instance() || QThread::currentThread() != qApp->thread() ||
        !displayLostRescue() || !TheBackend().DisplayLost())
        return;
    rescuing = true;
    displayLostRescue()();
    // Nothing more can be shown; the animation thread must not meet the
    // destruction of the program's statics.
    std::_Exit(1);
}

// Set once on the user-interface thread while others may log.
std::atomic<QtMessageHandler> g_qtMessages{nullptr};
constexpr auto kRescueTime = std::chrono::seconds(3);

// Qt's Wayland plugin meets a broken connection on a thread of its own, warns
// and ends the process with _exit, past every exit handler: the rescue is
// handed to the user-interface thread at the warning, and Qt's thread waits
// for it, a while at most, should that thread be stuck.
void rescueAtWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (const QtMessageHandler qts = g_qtMessages.load()) qts(type, context, message);
    if (type != QtWarningMsg || !QApplication::instance()) return;
    if (QThread::currentThread() == qApp->thread()) return rescueIfDisplayLost();
    if (!displayLostRescue() || !TheBackend().DisplayLost()) return;
    QMetaObject::invokeMethod(qApp, rescueIfDisplayLost, Qt::QueuedConnection);
    std::this_thread::sleep_for(kRescueTime);
}

}  // namespace

void WhenSessionEnds(std::function<void()> onEnd) {
    qApp->installEventFilter(new QuitInOrder(onEnd));
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [onEnd] {
        char byte;
        if (::read(g_signalPipe[0], &byte, 1) == 1) endInOrder(onEnd);
    });
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(number, &action, nullptr);
}

// Qt cannot tell a log-out from a checkpoint here: the data is kept, and the
// session manager's order to end, if it comes, closes the windows.
void WhenSessionSaves(std::function<void()> onSave) {
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, [onSave](QSessionManager& manager) {
        // The program comes back at log-on by its own autostart entry alone: a
        // restart by the session would be a second instance, and Qt's restart
        // command line (-session) is not one the program takes.
        manager.setRestartHint(QSessionManager::RestartNever);
        onSave();
    });
}

// Exit handlers run in the reverse order of their registration, mixed with the
// destructors of statics: registered once a window shows, the rescue runs
// while the windows' bookkeeping still lives. Qt's X11 plugin ends the
// process with exit(1).
void ArmDisplayLostRescue() {
    static bool armed = false;
    if (armed || !displayLostRescue()) return;
    armed = true;
    std::atexit(rescueIfDisplayLost);
    g_qtMessages = qInstallMessageHandler(rescueAtWarning);
}

void WhenDisplayLost(std::function<void()> rescue) {
    const bool first = !displayLostRescue();
    displayLostRescue() = std::move(rescue);
    if (first) TheBackend().WatchDisplayLoss();
}

}  // namespace platform::native
