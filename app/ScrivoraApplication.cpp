#include "app/ScrivoraApplication.h"

#include <functional>

#include "platform/dbtree/ViewErrors.h"

TScrivoraApplication::TScrivoraApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Scrivora"));
}

bool TScrivoraApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowError(std::current_exception());
        return false;
    }
}

void TScrivoraApplication::ShowError(std::exception_ptr error) {
    dbview::ReportError({}, error);
}

bool TScrivoraApplication::Guarded(const std::function<void()>& action) {
    return dbview::RunGuarded({}, action);
}
