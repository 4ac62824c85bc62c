#include "app/ScrivoraApplication.h"

#include <functional>

#include "platform/dbtree/ViewErrors.h"
#include "platform/ui/FontSubstitutes.h"
#include "platform/ui/QtTranslation.h"

TScrivoraApplication::TScrivoraApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Scrivora"));
    // A Chinese program: Qt's stock dialogs speak Chinese too, and the Windows font names
    // of documents draw in installed fonts.
    ui::InstallQtTranslation(*this);
    ui::FontSubstitutes::install();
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
