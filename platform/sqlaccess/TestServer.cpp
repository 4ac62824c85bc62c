/*
 * Sets up what the database tests connect to: an ODBC driver list of their own and a database on
 * the running MariaDB fixture. Instance() reads the socket and port from the info file first,
 * because exec() needs the socket to create the database. The connection strings then use the
 * stored port and database name. The server object and the root connection are shared by the whole
 * process.
 */
#include "platform/sqlaccess/TestServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

namespace sqlaccess::testing {

namespace {

const char* kDriverPath = "/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so";

// The first path that exists wins; with neither present the result is empty and the Driver entry
// stays blank.
QString findOdbcDriver() {
    for (const char* path : {kDriverPath, "/usr/lib/aarch64-linux-gnu/odbc/libmaodbc.so"})
        if (QFile::exists(QString::fromLatin1(path)))
            return QString::fromLatin1(path);
    return {};
}

}  // namespace

void PrepareOdbc() {
    // Static, so the directory outlives this call: the environment variables set below point into
    // it.
    static QTemporaryDir odbcDir;
    static bool done = false;
    if (done)
        return;
    done = true;
    QFile ini(odbcDir.filePath(QStringLiteral("odbcinst.ini")));
    if (ini.open(QIODevice::WriteOnly)) {
        QTextStream(&ini) << "[MariaDB]\nDriver=" << findOdbcDriver() << "\n";
        ini.close();
    }
    QFile(odbcDir.filePath(QStringLiteral("odbc.ini"))).open(QIODevice::WriteOnly);
    qputenv("ODBCSYSINI", QFile::encodeName(odbcDir.path()));
    qputenv("ODBCINI", QFile::encodeName(odbcDir.filePath(QStringLiteral("odbc.ini"))));
}

TTestServer& TTestServer::Instance(const QString& prefix) {
    static TTestServer server;
    static bool ready = false;
    if (ready)
        return server;
    const QString info = qEnvironmentVariable("SCRIVORA_MARIADB_INFO");
    QFile file(info);
    // ADD_FAILURE does not stop the test: the caller gets a server with port 0 and no database
    // name, and as ready stays false the next call tries again.
    if (info.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "the MariaDB fixture is not running (no info file " << info.toStdString() << ")";
        return server;
    }
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // The prefixes are 7 and 5 characters long, so "PORT=3307" gives 3307; other lines are
        // ignored.
        if (line.startsWith(QLatin1String("SOCKET=")))
            server.socket = line.mid(7);
        if (line.startsWith(QLatin1String("PORT=")))
            server.port = line.mid(5).toInt();
    }
    PrepareOdbc();
    // The process id keeps parallel runs apart: prefix "sql" in process 4711 gives "sql_4711". The
    // drop clears what an earlier process with the same id left. Once ready is set, a later call's
    // prefix has no effect.
    server.database = prefix + QStringLiteral("_%1").arg(QCoreApplication::applicationPid());
    server.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(server.database));
    server.exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(server.database));
    ready = true;
    return server;
}

QString TTestServer::mysqlString() const {
    return QStringLiteral(
               "Provider=MySQLProv;Data Source=127.0.0.1;Port=%1;User ID=%2;Password=%3;Initial Catalog=%4")
        .arg(port)
        .arg(user, password, database);
}

QString TTestServer::odbcString() const {
    return QStringLiteral(
               "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER={MariaDB};"
               "SERVER=127.0.0.1;PORT=%1;UID=%2;PWD=%3;DATABASE=%4\"")
        .arg(port)
        .arg(user, password, database);
}

void TTestServer::exec(const QString& sql) const {
    const QString name = QStringLiteral("test-root");
    {
        // The named connection stays registered after the first call and is reused; Qt ties it to
        // the thread that created it.
        QSqlDatabase db = QSqlDatabase::contains(name)
                              ? QSqlDatabase::database(name)
                              : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        if (!db.isOpen()) {
            db.setUserName(QStringLiteral("root"));
            db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + socket);
            if (!db.open()) {
                ADD_FAILURE() << "cannot reach the test server: " << db.lastError().text().toStdString();
                return;
            }
        }
        QSqlQuery q(db);
        if (!q.exec(sql))
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
}

}  // namespace sqlaccess::testing
