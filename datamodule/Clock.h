// The program's clock: the system time, or a fixed time in tests.
#pragma once

#include <QDateTime>
#include <QString>

class QLocale;

#include <functional>

class TClock {
  public:
    static QDateTime now();
    // Replaces the clock (tests); an empty function goes back to the system time.
    static void setSource(std::function<QDateTime()> source);
    // The locale's long time format without its time-zone field: hours, minutes and
    // seconds as the clock panel shows them.
    static QString LongTimeFormat(const QLocale& locale);
};
