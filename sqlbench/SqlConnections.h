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

    sqlaccess::TSqlConnection& connection(sqlaccess::SqlKind kind) const;
    sqlaccess::TADOConnection& adoConnection(sqlaccess::SqlKind kind) const;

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
