// The parts of the workbench's connections that show no dialog: which connection is which
// and their settings, kept apart so that scrivora-sql links them without the dialogs.
#include <QDir>
#include <QSettings>

#include "datamodule/Settings.h"
#include "datamodule/Tdm.h"
#include "platform/sqlaccess/SqlConnection.h"
#include "platform/ui/SecretStore.h"
#include "sqlbench/SqlConnections.h"

using namespace sqlaccess;

TSqlConnection& TSqlConnections::ConnectionOf(Tdm& dm, SqlKind kind) {
    if (kind == skOracle)
        return *dm.session;
    return AdoConnectionOf(dm, kind);
}

TADOConnection& TSqlConnections::AdoConnectionOf(Tdm& dm, SqlKind kind) {
    return kind == skSqlServer ? *dm.adomssql : *dm.adomysql;
}

void TSqlConnections::LoadFromSettings(Tdm& dm, TSettings& settings, SqlKind kind) {
    if (kind == skOracle) {
        TOracleSession& s = *dm.session;
        s.LogonUsername = settings.ReadSetting(46);
        s.LogonPassword = settings.ReadSetting(47);
        s.LogonDatabase = settings.ReadSetting(48);
        return;
    }
    AdoConnectionOf(dm, kind).ConnectionString = settings.ReadSetting(keyOf(kind));
}

QString TSqlConnections::OracleDriverName() {
    const QSettings file(SettingsFile(), QSettings::IniFormat);
    return file.value(QStringLiteral("Oracle/OdbcDriver"), QStringLiteral("Oracle 19 ODBC driver"))
        .toString();
}

QString TSqlConnections::SettingsFile() {
    return QDir(ui::SecretStore::defaultFolder()).filePath(QStringLiteral("workbench.ini"));
}
