#include "platform/datetime.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The user's locale name, "" for C.
std::string UserLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* name = std::getenv(variable);
        if (name != nullptr && *name != '\0') return name;
    }
    return {};
}

bool IsSeparator(QChar c) { return c.isSpace() || (c.unicode() < 128 && c.isPunct() && c != u'\''); }

// Drops every unquoted field written with at least shortestRun times letter,
// with the separators around it; a field between two others keeps the
// separator before it.
QString WithoutField(QString format, QChar letter, qsizetype shortestRun) {
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        if (format[i] == u'\'') quoted = !quoted;
        qsizetype end = i;
        while (!quoted && end < format.size() && format[end] == letter) ++end;
        if (end - i < shortestRun) {
            i = end > i ? end : i + 1;
            continue;
        }
        qsizetype begin = i;
        while (begin > 0 && IsSeparator(format[begin - 1])) --begin;
        while (end < format.size() && IsSeparator(format[end])) ++end;
        if (begin > 0 && end < format.size()) begin = i;
        format.remove(begin, end - begin);
        i = begin;
    }
    return format;
}

bool DeclinesMonthNames(const QLocale& locale) {
    for (int month = 1; month <= 12; ++month)
        if (locale.monthName(month) != locale.standaloneMonthName(month)) return true;
    return false;
}

QString LongDateFormat(const QLocale& locale) {
    const QString format = locale.dateFormat(QLocale::LongFormat);
    return DeclinesMonthNames(locale) ? WithoutField(format, u'd', 3) : format;
}

QString TimeFormat(const QLocale& locale) { return WithoutField(locale.timeFormat(QLocale::LongFormat), u't', 1); }

bool IsSupportedCall(LCID locale, LPCSTR format, LPSTR buffer, int size) {
    return locale == LOCALE_USER_DEFAULT && format == nullptr && size >= 0 && (size == 0 || buffer != nullptr);
}

// The locale is read at each call, so the text always follows the
// environment; what its formats cost to work out is paid once for each name,
// and a day's text once for each day, since the tool tip asks every second.
struct UserFormats {
    std::string name;
    QLocale locale = QLocale::c();
    QString longDate = LongDateFormat(locale);
    QString time = TimeFormat(locale);
    QDate day;
    QByteArray dayText;
};

UserFormats& CurrentFormats() {
    thread_local UserFormats formats;
    if (std::string name = UserLocaleName(); name != formats.name) {
        const QLocale locale = name.empty() ? QLocale::c() : QLocale(QString::fromLocal8Bit(name.c_str()));
        formats = UserFormats{std::move(name), locale, LongDateFormat(locale), TimeFormat(locale), {}, {}};
    }
    return formats;
}

int CopyOut(const QByteArray& bytes, LPSTR buffer, int size) {
    const int needed = static_cast<int>(bytes.size()) + 1;
    if (size == 0) return needed;
    if (size < needed) return 0;
    std::memcpy(buffer, bytes.constData(), static_cast<std::size_t>(needed));
    return needed;
}

}  // namespace

int GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR format, LPSTR buffer, int size) {
    if (!IsSupportedCall(locale, format, buffer, size) || flags != DATE_LONGDATE || date == nullptr) return 0;
    const QDate day(date->wYear, date->wMonth, date->wDay);
    if (!day.isValid()) return 0;
    UserFormats& user = CurrentFormats();
    if (day != user.day) {
        user.dayText = user.locale.toString(day, user.longDate).toUtf8();
        user.day = day;
    }
    return CopyOut(user.dayText, buffer, size);
}

int GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR buffer, int size) {
    if (!IsSupportedCall(locale, format, buffer, size) || flags != 0 || time == nullptr) return 0;
    const QTime moment(time->wHour, time->wMinute, time->wSecond);
    if (!moment.isValid()) return 0;
    const UserFormats& user = CurrentFormats();
    return CopyOut(user.locale.toString(moment, user.time).toUtf8(), buffer, size);
}
