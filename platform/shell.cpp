#include "platform/shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include <cstring>

namespace {
HINSTANCE result(std::uintptr_t code) { return reinterpret_cast<HINSTANCE>(code); }
}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR directory, int) {
    if (!file || !*file) return result(2);  // file not found
    if (verb && *verb && std::strcmp(verb, "open") != 0) return result(31);  // no association
    const QString name = QString::fromUtf8(file);
    QUrl url(name, QUrl::StrictMode);
    if (url.scheme().size() < 2) {
        const QDir base(directory && *directory ? QString::fromUtf8(directory) : QDir::currentPath());
        url = QUrl::fromLocalFile(base.absoluteFilePath(name));
    }
    return result(QDesktopServices::openUrl(url) ? 42 : 2);
}
