// KWin's picture of its whole workspace (org.kde.KWin.ScreenShot2), written
// to standard output as a binary PPM. KWin writes the pixels into a file
// descriptor it is handed, which no D-Bus command-line tool here can pass.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QVariantMap>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

std::string readToEnd(int fd) {
    std::string bytes;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

// KWin's answer: the picture's size and layout. The message's copy of the
// pipe's end goes with it, so that the pipe ends when KWin's copy does.
QDBusReply<QVariantMap> captureInto(int fd) {
    QDBusMessage capture = QDBusMessage::createMethodCall("org.kde.KWin", "/org/kde/KWin/ScreenShot2",
                                                          "org.kde.KWin.ScreenShot2", "CaptureWorkspace");
    capture << QVariantMap{} << QVariant::fromValue(QDBusUnixFileDescriptor(fd));
    return QDBusConnection::sessionBus().call(capture);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return 1;
    const QDBusReply<QVariantMap> reply = captureInto(pipe[1]);
    ::close(pipe[1]);
    if (!reply.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(reply.error().message()));
        return 1;
    }
    const int width = reply.value().value("width").toInt(), height = reply.value().value("height").toInt();
    const int stride = reply.value().value("stride").toInt();
    const std::string bgra = readToEnd(pipe[0]);
    if (width <= 0 || height <= 0 || bgra.size() < static_cast<std::size_t>(stride) * height) return 1;
    std::printf("P6\n%d %d\n255\n", width, height);
    std::string rgb(static_cast<std::size_t>(width) * height * 3, '\0');
    char* to = rgb.data();
    for (int y = 0; y < height; ++y) {
        const char* row = bgra.data() + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x, to += 3) {
            to[0] = row[4 * x + 2];
            to[1] = row[4 * x + 1];
            to[2] = row[4 * x];
        }
    }
    std::fwrite(rgb.data(), 1, rgb.size(), stdout);
    return 0;
}
