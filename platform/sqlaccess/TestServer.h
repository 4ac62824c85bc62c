// The private MariaDB server the test fixture started (scripts/mariadb-fixture.sh): how to
// reach it natively and over ODBC, and a fresh database of the test's own.
#pragma once

#include <QString>

namespace sqlaccess::testing {

// Registers the MariaDB ODBC driver as "MariaDB" in a test-local odbcinst.ini; call it
// before anything uses ODBC.
void PrepareOdbc();

struct TTestServer {
    QString socket;
    int port = 0;
    QString database;  // created empty for this test process
    QString user = QStringLiteral("scrivora");
    QString password = QStringLiteral("scrivora-test");

    // Reads the fixture's info file, registers the MariaDB ODBC driver as "MariaDB" in a
    // test-local odbcinst.ini (ODBCSYSINI) and creates `database` (named after `prefix`).
    // Fails the test (gtest) when the server is not there.
    static TTestServer& Instance(const QString& prefix);

    // ADO-style strings for the MySQL connection, natively and through MSDASQL/ODBC.
    QString mysqlString() const;
    QString odbcString() const;
    // Runs one statement as the server's root over the socket (set-up of a test).
    void exec(const QString& sql) const;
};

}  // namespace sqlaccess::testing
