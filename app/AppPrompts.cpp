/*
 * Connects the engine's password callback to the installed prompts, turning the file name's bytes
 * into a QString and the answer back into encoded bytes.
 */
#include "app/AppPrompts.h"

#include <QApplication>
#include <QFile>

#include "app/TomeLoginForm.h"
#include "engine/TomePasswordPrompt.h"
#include "platform/ui/Text936.h"

std::optional<QString> TAppPrompts::askPassword(const QString& databaseName) {
    return TTomeLoginForm::Execute(databaseName, QApplication::activeWindow());
}

void TAppPrompts::InstallPasswordPrompt() {
    tome::SetPasswordPrompt([](const std::string& fileName, std::string& password) {
        const std::optional<QString> answer =
            ui::Prompts::instance().askPassword(QFile::decodeName(QByteArray::fromStdString(fileName)));
        // No answer leaves password untouched and returns false; an empty answer still counts as
        // one.
        if (!answer)
            return false;
        password = ui::Text936::encode(*answer);
        return true;
    });
}
