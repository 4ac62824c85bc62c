/*
 * Loads Qt's own dialog texts in Chinese from the translations folder of the Qt installation and
 * hands them to the application.
 */
#include "platform/ui/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

bool InstallQtTranslation(QCoreApplication& app) {
    // The application owns the translator, which must outlive this call to stay in use.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return app.installTranslator(translator);
}

}  // namespace ui
