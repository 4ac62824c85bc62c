/*
 * Keeps one replaceable time source, made on first use, which now() prefers to the system clock.
 */
#include "app/Clock.h"

namespace {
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
