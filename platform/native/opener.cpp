// The desktop's opener for addresses and files.
#include <QDesktopServices>
#include <QUrl>

#include "platform/native/native.h"

namespace platform::native {

bool OpenWithDesktop(const std::string& urlOrPath) {
    const QString name = QString::fromStdString(urlOrPath);
    QUrl url(name, QUrl::StrictMode);
    if (url.scheme().size() < 2) url = QUrl::fromLocalFile(name);
    return QDesktopServices::openUrl(url);
}

}  // namespace platform::native
