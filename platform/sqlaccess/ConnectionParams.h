// What a Qt SQL connection is opened with, translated from an ADO-style connection string
// or from an Oracle logon.
//
// ADO strings: Provider MySQLProv (or none, for MySQL) goes to QMYSQL; SQLOLEDB, SQLNCLI
// and MSOLEDBSQL (or none, for SQL Server) go to QODBC through the FreeTDS driver;
// MSDASQL, or a string holding DRIVER= or DSN=, goes to QODBC with the ODBC string of
// "Extended Properties" (or the string's own ODBC keys). An ODBC string for a MySQL ODBC
// driver on a MySQL connection uses QMYSQL. "FILE NAME=" reads the data-link file first.
// Data Source may be "host", "host,port", "host:port" or, for MySQL, a socket path.
#pragma once

#include <QString>

#include "platform/sqlaccess/SqlKind.h"

namespace sqlaccess {

struct TConnectionParams {
    QString driver;  // "QMYSQL" or "QODBC"
    QString host;
    int port = -1;
    QString user;
    QString password;
    QString database;     // QODBC: the ODBC connection string
    QString options;      // QMYSQL connect options
    QString description;  // where it goes, for messages (never the password)
};

// Raises TSqlError for an empty string, an unknown provider or an unreadable data link.
TConnectionParams TranslateConnectionString(const QString& connectionString, SqlKind kind);

// The Oracle logon through the Oracle ODBC driver `driverName`. A database text holding
// "=" is an ODBC connection string of its own (user and password are added to it).
TConnectionParams TranslateOracleLogon(const QString& user, const QString& password, const QString& database,
                                       const QString& driverName);

// Whether an ODBC driver of that name is registered with the driver manager.
bool OdbcDriverInstalled(const QString& driverName);

// ODBC "key=value" with the value braced when it needs it.
QString OdbcPair(const QString& key, const QString& value);

}  // namespace sqlaccess
