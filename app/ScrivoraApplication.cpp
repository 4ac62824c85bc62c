#include "app/ScrivoraApplication.h"

#include <QIcon>

#include <functional>

#include "platform/dbtree/ViewErrors.h"
#include "platform/ui/FontSubstitutes.h"
#include "platform/ui/QtTranslation.h"

TScrivoraApplication::TScrivoraApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Scrivora"));
    // The icon the desktop's theme has for the installed program, else the program's own.
    setWindowIcon(QIcon::fromTheme(QStringLiteral("scrivora"), QIcon(QStringLiteral(":/scrivora.svg"))));
    setDesktopFileName(QStringLiteral("scrivora"));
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
