// The QApplication widget tests need; created once per test process, on first use.
#pragma once

#include <QApplication>

namespace ui {

inline void ensureTestApplication() {
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "ui_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives until the process ends
}

}  // namespace ui
