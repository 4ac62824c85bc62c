// The application object. Its event dispatch is the program's one top-level error
// handler: an error no handler caught is shown with its own message in the standard
// error box; the silent abort shows nothing.
#pragma once

#include <QApplication>

#include <exception>

class TScrivoraApplication : public QApplication {
  public:
    TScrivoraApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows `error` in the standard error box (nothing for EAbort).
    static void ShowError(std::exception_ptr error);
    // Runs `action`, showing what it raises; false when it raised.
    static bool Guarded(const std::function<void()>& action);
};
