/*
 * Picks the folder for the program's files: the executable's own if writable, otherwise the
 * user's, which is filled step by step. A failed step or a std::exception becomes one error
 * message, and the user's folder is returned regardless, so the caller gets a path even when its
 * files are missing.
 */
#include "app/FirstStart.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

#include <exception>

#include "platform/ui/Prompts.h"
#include "tools/scrivora-notebook/NotebookMaker.h"

namespace {

// Copies the hint-word files the user's folder lacks; the user edits the copies.
bool CopyHintWords(const QDir& from, const QDir& to) {
    // One failed copy does not stop the others: the copy runs before "&& ok", which only remembers
    // the failure.
    bool ok = true;
    for (const QString& name : from.entryList({QStringLiteral("*.txt")}, QDir::Files))
        if (!to.exists(name))
            ok = QFile::copy(from.filePath(name), to.filePath(name)) && ok;
    return ok;
}

}  // namespace

QString ChooseProgramFolder(const QString& executableFolder, const QString& userDataFolder,
                            const std::function<bool(const QString&)>& writable) {
    if (writable(executableFolder))
        return executableFolder;
    QString error;
    try {
        // mkpath comes first because the copies need the folder; a later step runs only if the
        // earlier ones succeeded.
        if (!QDir().mkpath(userDataFolder) || !CopyHintWords(QDir(executableFolder), QDir(userDataFolder)) ||
            !notebook_maker::MakeProgramFolder(userDataFolder))
            error = QStringLiteral("Cannot write the program's files into ") + userDataFolder;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (!error.isEmpty())
        ui::Prompts::instance().showError(error);
    return userDataFolder;
}

QString UserDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/scrivora");
}

bool IsWritableFolder(const QString& folder) {
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}
