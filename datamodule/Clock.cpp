/*
 * Answers the time from a replaceable source and trims time formats for display.
 */
#include "datamodule/Clock.h"

#include <QLocale>

namespace {
// Returned by reference, so that setSource replaces the very function now() calls.
std::function<QDateTime()>& source() {
    static std::function<QDateTime()> s;
    return s;
}
}  // namespace

QDateTime TClock::now() {
    return source() ? source()() : QDateTime::currentDateTime();
}

void TClock::setSource(std::function<QDateTime()> s) {
    source() = std::move(s);
}

QString TClock::LongTimeFormat(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (QChar c : format) {
        // Quoted text keeps its t: "HH:mm:ss t" becomes "HH:mm:ss".
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t'))
            out += c;
    }
    return out.simplified();
}
