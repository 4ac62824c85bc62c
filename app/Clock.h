// The program's clock: the system time, or a fixed time in tests.
#pragma once

#include <QDateTime>

#include <functional>

class TClock {
  public:
    static QDateTime now();
    // Replaces the clock (tests); an empty function goes back to the system time.
    static void setSource(std::function<QDateTime()> source);
};
