// The program's prompts: Qt's dialogs, with the engine's own password form, and the
// engine's password callback routed through whichever prompts are installed.
#pragma once

#include "platform/ui/QtPrompts.h"

class TAppPrompts : public ui::QtPrompts {
  public:
    std::optional<QString> askPassword(const QString& databaseName) override;

    // Installs the engine's password callback: it asks ui::Prompts::instance().
    static void InstallPasswordPrompt();
};
