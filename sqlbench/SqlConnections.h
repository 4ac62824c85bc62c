// The workbench's connections: the connect commands, making sure a connection is open
// before a run, reopening the last one, and remembering their parameters in the
// configuration table (keys 46 to 48 for the Oracle logon, 49 SQL Server, 50 MySQL).
#pragma once

#include <QString>

#include <functional>

#include "platform/sqlaccess/SqlKind.h"

class QWidget;
class TSettings;
class Tdm;
namespace sqlaccess {
class TADOConnection;
class TOracleSession;
class TSqlConnection;
}  // namespace sqlaccess

class TSqlConnections {
  public:
    TSqlConnections(Tdm& dm, TSettings& settings, QWidget* window);

    // The connection-string editor: edits `text` for `connection`; false when cancelled.
    std::function<bool(sqlaccess::TADOConnection& connection, QString& text)> OnEditConnectionString;
    // The logon dialog: lets the user log the session on (it raises what it likes).
    std::function<void(sqlaccess::TOracleSession& session)> OnLogon;

    sqlaccess::SqlKind lastSqlKind = sqlaccess::skNone;

    // Menu commands "连接Mysql" / "连接SQLServer" (kind 3 / 2) and "连接Oracle".
    void EditAdoConnection(sqlaccess::SqlKind kind);
    void ConnectOracle();

    void CloseAllConnections();
    void ReopenLastConnection();
    void EnsureOracleSession();
    void EnsureAdoConnection(sqlaccess::SqlKind kind);
    void RememberConnection(sqlaccess::SqlKind kind);
    void DisconnectAll();

    sqlaccess::TSqlConnection& connection(sqlaccess::SqlKind kind) const { return ConnectionOf(dm_, kind); }
    sqlaccess::TADOConnection& adoConnection(sqlaccess::SqlKind kind) const {
        return AdoConnectionOf(dm_, kind);
    }
    // The data module's connection of `kind` (the session for Oracle).
    static sqlaccess::TSqlConnection& ConnectionOf(Tdm& dm, sqlaccess::SqlKind kind);
    static sqlaccess::TADOConnection& AdoConnectionOf(Tdm& dm, sqlaccess::SqlKind kind);

    // Sets the connection of `kind` from the configuration table: the Oracle session's logon
    // user, password and database from keys 46 to 48, an ADO connection's string from key 49
    // or 50. Opens nothing and shows no dialog (scrivora-sql sets up its connection with it).
    static void LoadFromSettings(Tdm& dm, TSettings& settings, sqlaccess::SqlKind kind);

    // Where the Oracle ODBC driver's name is set ("Oracle/OdbcDriver"), and that name.
    static QString SettingsFile();
    static QString OracleDriverName();

  private:
    static int keyOf(sqlaccess::SqlKind kind) { return kind == sqlaccess::skSqlServer ? 49 : 50; }
    void editString(sqlaccess::TADOConnection& connection);

    Tdm& dm_;
    TSettings& settings_;
    QWidget* window_;
};
