#include "datamodule/Settings.h"

#include <QDir>

#include "datamodule/NotebookSchema.h"
#include "engine/TomeTable.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Text936.h"

namespace s = notebook::schema;

bool TSettings::locate(const QString& key) const {
    return ini_.Locate(s::kIniKey, dataset::TValue(key.toStdString()), dataset::loCaseInsensitive);
}

QString TSettings::ReadSetting(const QString& key) const {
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

void TSettings::WriteSetting(const QString& key, const QString& value) {
    if (!ini_.Active())
        ini_.Open();
    bool found = false;
    try {
        found = locate(key);
    } catch (const std::exception&) {
    }
    if (found) {
        ini_.Edit();
        try {
            ini_.FieldByName(s::kIniValue)->SetAsString(ui::Text936::encode(value));
            ini_.Post();
        } catch (const std::exception&) {
            ini_.Cancel();
            ui::Prompts::instance().showMessage(QString::fromUtf8(kWriteFailed));
        }
    }
    ini_.Close();
}

int TSettings::IconIndexForExtension(const QString& extension) {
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
    if (!QDir(folder).exists() && !QDir().mkdir(folder))
        dataset::DatabaseError(("Cannot create folder " + QDir::toNativeSeparators(folder)).toStdString());
    return folder;
}

void TSettings::RefreshKeepingPosition(dataset::TDataSet& table) {
    if (!table.Active())
        return;
    const dataset::TBookmark mark = table.GetBookmark();
    table.DisableControls();
    try {
        table.Close();
        table.Open();
        if (!mark.empty() && !table.IsEmpty()) {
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
