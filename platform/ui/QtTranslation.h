// Qt's own texts (the stock dialogs' buttons, titles and questions) in Chinese, like the
// program's own texts; English stays when the translation is not installed.
#pragma once

class QCoreApplication;

namespace ui {

// Loads Qt's Simplified Chinese translation into the application; false when missing.
bool InstallQtTranslation(QCoreApplication& app);

}  // namespace ui
