// The QApplication widget tests need; created once per test process, on first use.
#pragma once

#include <QApplication>
#include <QTemporaryDir>

namespace ui {

inline void ensureTestApplication() {
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "ui_test";
    static char* argv[] = {name, nullptr};
    // Per-user files (the secret key) go to a private folder, never the user's own.
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // Web views share the application's OpenGL contexts; set before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    new QApplication(argc, argv);  // lives until the process ends
}

}  // namespace ui
