/*
 * Reads and writes configuration rows through a table object that belongs to the caller. Keys are
 * found by locate, text passes through Text936, and values of protected keys also pass through the
 * secret store. ReadSetting builds on ReadStored, and ExportFolder on ReadSetting. A successful
 * call on a setting leaves the table closed, even if it was open before, so callers must not count
 * on their position in it.
 */
#include "datamodule/Settings.h"

#include <QDir>

#include "datamodule/NotebookSchema.h"
#include "engine/TomeTable.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/SecretStore.h"
#include "platform/ui/Text936.h"

namespace s = notebook::schema;

TSettings::ESecretUnreadable::ESecretUnreadable() : std::runtime_error(kSecretUnreadable) {}

TSettings::TSettings(tome::TTomeTable& ini, ui::SecretStore* secrets) : ini_(ini), secrets_(secrets) {}

// Without a store of its own, the object uses one shared by the whole process and built on first
// use.
ui::SecretStore& TSettings::secrets() const {
    if (secrets_)
        return *secrets_;
    static ui::SecretStore userStore;
    return userStore;
}

bool TSettings::IsProtectedKey(const QString& key) {
    bool ok = false;
    const int k = key.trimmed().toInt(&ok);
    return ok && (k == 47 || k == 49 || k == 50);
}

bool TSettings::locate(const QString& key) const {
    return ini_.Locate(s::kIniKey, dataset::TValue(key.toStdString()), dataset::loCaseInsensitive);
}

QString TSettings::ReadSetting(const QString& key) const {
    const QString stored = ReadStored(key);
    // The second test lets a plain value under a protected key through unchanged.
    if (!IsProtectedKey(key) || !ui::SecretStore::isProtected(stored))
        return stored;
    try {
        return secrets().unprotect(stored);
    } catch (const ui::SecretError&) {
        throw ESecretUnreadable();
    }
}

bool TSettings::HasSetting(const QString& key) const {
    if (!ini_.Active())
        ini_.Open();
    bool found = false;
    // An error during the search counts as "not found", and the table is closed either way.
    try {
        ini_.SetFiltered(false);
        found = locate(key);
    } catch (const std::exception&) {
    }
    ini_.Close();
    return found;
}

QString TSettings::ReadStored(const QString& key) const {
    QString value;
    if (!ini_.Active())
        ini_.Open();
    try {
        ini_.SetFiltered(false);
        if (locate(key))
            value = ui::Text936::decode(ini_.FieldByName(s::kIniValue)->AsString());
        ini_.Close();
    } catch (const std::exception&) {
        // What was read so far stands.
    }
    return value;
}

bool TSettings::WriteSetting(const QString& key, const QString& value) {
    // An empty value is not sealed, so clearing a password leaves an empty field.
    const bool seal = IsProtectedKey(key) && !value.isEmpty();
    const std::string bytes = ui::Text936::encode(seal ? secrets().protect(value) : value);
    if (!ini_.Active())
        ini_.Open();
    bool found = false;
    try {
        found = locate(key);
    } catch (const std::exception&) {
    }
    bool written = false;
    // Size is compared in encoded bytes, after sealing, which is what the field has to hold.
    if (found && seal && bytes.size() > static_cast<std::size_t>(ini_.FieldByName(s::kIniValue)->Size())) {
        // A cut sealed value could never be opened again: the old value stays.
        ui::Prompts::instance().showMessage(QString::fromUtf8(kSecretTooLong));
    } else if (found) {
        ini_.Edit();
        try {
            ini_.FieldByName(s::kIniValue)->SetAsString(bytes);
            ini_.Post();
            written = true;
        } catch (const std::exception&) {
            // Leaves edit mode and drops the change, so that the table can be closed.
            ini_.Cancel();
            ui::Prompts::instance().showMessage(QString::fromUtf8(kWriteFailed));
        }
    }
    ini_.Close();
    return written;
}

int TSettings::IconIndexForExtension(const QString& extension) {
    // Drops the dot and lowers the case: ".DOC" is searched as "doc".
    const std::string ext = ui::Text936::encode(extension.toLower().mid(1));
    ini_.Close();
    ini_.Open();
    int result = 10;
    if (ext.empty()) {
        // A file without extension matches no row (every text contains the empty one).
        ini_.Close();
        return result;
    }
    try {
        for (ini_.First(); !ini_.Eof(); ini_.Next()) {
            // This is a substring search without an early exit, so "doc" also hits a row "mdoc",
            // and the last hit decides.
            if (ini_.FieldByName(s::kIniDescription)->AsString().find(ext) != std::string::npos)
                result = ini_.FieldByName(s::kIniValue)->AsInteger();
        }
    } catch (...) {
        ini_.Close();
        throw;
    }
    ini_.Close();
    return result;
}

QString TSettings::ExportFolder() {
    QString folder = ReadSetting(8);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // mkdir creates one level only; with a missing parent folder it fails and the error is raised.
    if (!QDir(folder).exists() && !QDir().mkdir(folder))
        dataset::DatabaseError(("Cannot create folder " + QDir::toNativeSeparators(folder)).toStdString());
    return folder;
}

void TSettings::RefreshKeepingPosition(dataset::TDataSet& table) {
    if (!table.Active())
        return;
    const dataset::TBookmark mark = table.GetBookmark();
    // Every path from here on must enable the controls again, including the one that rethrows.
    table.DisableControls();
    try {
        table.Close();
        table.Open();
        if (!mark.empty() && !table.IsEmpty()) {
            // The record may be gone after reopening; the table then stays open without going back
            // to it.
            try {
                table.GotoBookmark(mark);
            } catch (const std::exception&) {
            }
        }
    } catch (...) {
        table.EnableControls();
        throw;
    }
    table.EnableControls();
}
