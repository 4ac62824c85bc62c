/*
 * Turns connection strings and Oracle logons into the driver, host and options that a Qt SQL
 * connection is opened with. TranslateConnectionString parses the text, picks out the usual keys
 * under their alternative names and chooses a branch by provider, or by SqlKind when no provider
 * is given. The branches end in one of two builders: mysqlParams fills separate fields for QMYSQL,
 * while odbcParams puts a complete ODBC string into the database field for QODBC. The Oracle path
 * joins its own ODBC text and ends in the same ODBC builder.
 */
#include "platform/sqlaccess/ConnectionParams.h"

#include <sql.h>
#include <sqlext.h>

#include <QStringList>

#include "platform/sqlaccess/ConnectionString.h"
#include "platform/sqlaccess/SqlError.h"

namespace sqlaccess {

namespace {

// Splits "host,port" or "host:port".
void splitHostPort(const QString& source, QString& host, int& port) {
    host = source.trimmed();
    // A leading slash marks a socket path, which is kept whole.
    if (host.startsWith(QLatin1Char('/')))
        return;
    // The port is written only when digits follow the separator, so otherwise the caller's default
    // stands. "db,3307" gives "db" and 3307, while "db:main" stays whole as the host.
    for (QChar sep : {QLatin1Char(','), QLatin1Char(':')}) {
        const int at = int(host.lastIndexOf(sep));
        if (at > 0) {
            bool ok = false;
            const int p = host.mid(at + 1).trimmed().toInt(&ok);
            if (ok) {
                port = p;
                host = host.left(at).trimmed();
                return;
            }
        }
    }
}

// The first key that is present wins, even if its value is empty; later names are then not
// consulted.
QString firstOf(const TConnectionString& s, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (s.contains(QLatin1String(key)))
            return s.value(QLatin1String(key));
    return {};
}

TConnectionParams mysqlParams(const QString& source, const QString& portText, const QString& user,
                              const QString& password, const QString& database) {
    TConnectionParams p;
    p.driver = QStringLiteral("QMYSQL");
    splitHostPort(source, p.host, p.port);
    // A Port key overrides a port inside the source: "db,3307" with Port=3308 connects to 3308.
    if (!portText.trimmed().isEmpty())
        p.port = portText.trimmed().toInt();
    QStringList options{QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10")};
    // A socket path cannot be passed as a host name, so it moves into the connect options.
    // "/tmp/my.sock" yields "MYSQL_OPT_CONNECT_TIMEOUT=10;UNIX_SOCKET=/tmp/my.sock" with host
    // "localhost", the name for which the client library uses a socket.
    if (p.host.startsWith(QLatin1Char('/'))) {
        options << QStringLiteral("UNIX_SOCKET=") + p.host;
        p.host = QStringLiteral("localhost");
    }
    if (p.host.isEmpty())
        p.host = QStringLiteral("localhost");
    p.options = options.join(QLatin1Char(';'));
    p.user = user;
    p.password = password;
    p.database = database;
    p.description = QStringLiteral("MySQL %1").arg(p.host);
    return p;
}

TConnectionParams odbcParams(const QString& odbc, const QString& password) {
    TConnectionParams p;
    p.driver = QStringLiteral("QODBC");
    // QODBC accepts a full connection string in place of a database name. The user field stays
    // empty here, as a UID is part of that string.
    p.database = odbc;
    p.password = password;
    const TConnectionString parsed = TConnectionString::Parse(odbc);
    p.description = QStringLiteral("ODBC %1").arg(firstOf(parsed, {"DRIVER", "DSN"}));
    return p;
}

}  // namespace

QString OdbcPair(const QString& key, const QString& value) {
    if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('{')) ||
        value.contains(QLatin1Char('}')) || value != value.trimmed()) {
        QString v = value;
        // Inside braces a closing brace is written twice, so the value "a;b}c" under PWD becomes
        // "PWD={a;b}}c}".
        v.replace(QLatin1Char('}'), QStringLiteral("}}"));
        return key + QStringLiteral("={") + v + QLatin1Char('}');
    }
    return key + QLatin1Char('=') + value;
}

TConnectionParams TranslateConnectionString(const QString& connectionString, SqlKind kind) {
    QString text = connectionString.trimmed();
    if (IsDataLinkReference(text))
        text = ReadDataLinkFile(text.mid(int(qstrlen(kFileNamePrefix))).trimmed());
    // Tested after the data link has been read, so a file that yields no string is reported in the
    // same way.
    if (text.isEmpty())
        throw TSqlError(QStringLiteral("The connection string is empty"));
    const TConnectionString s = TConnectionString::Parse(text);
    const QString provider = s.value(QStringLiteral("Provider")).trimmed().toLower();
    const QString user = firstOf(s, {"User ID", "UID", "User"});
    const QString password = firstOf(s, {"Password", "PWD"});
    const QString database = firstOf(s, {"Initial Catalog", "Database"});
    const QString source = firstOf(s, {"Data Source", "Server"});
    const QString extended = s.value(QStringLiteral("Extended Properties"));

    const bool odbcKeys = s.contains(QStringLiteral("DRIVER")) || s.contains(QStringLiteral("DSN"));
    // The prefix test also accepts a versioned name such as "MSDASQL.1". DRIVER or DSN keys decide
    // only when no provider is named.
    if (provider.startsWith(QLatin1String("msdasql")) || (provider.isEmpty() && odbcKeys)) {
        QString odbc = extended;
        if (odbc.isEmpty()) {
            QStringList pairs;
            for (const auto& [key, value] : s.items()) {
                // The names are in lower case because the key is lowered before the lookup.
                // Dropped user, password and catalog values return below under their ODBC names.
                static const QStringList ado = {
                    "provider", "persist security info", "extended properties", "user id",
                    "password", "initial catalog",       "data source"};
                if (!ado.contains(key.toLower()))
                    pairs << OdbcPair(key, value);
            }
            odbc = pairs.join(QLatin1Char(';'));
        }
        TConnectionString inner = TConnectionString::Parse(odbc);
        // The ADO keys fill what the ODBC text leaves out.
        auto addMissing = [&](const QString& key, const QString& value) {
            // What the ODBC text already holds takes precedence. "DSN=sales" with User ID=ann
            // becomes "DSN=sales;UID=ann", but an existing UID is kept.
            if (!value.isEmpty() && !inner.contains(key))
                odbc += QLatin1Char(';') + OdbcPair(key, value);
        };
        addMissing(QStringLiteral("UID"), user);
        addMissing(QStringLiteral("PWD"), password);
        addMissing(QStringLiteral("DATABASE"), database);
        // Parsed again so that the values read from here on include the pairs just added.
        inner = TConnectionString::Parse(odbc);
        const QString driver = inner.value(QStringLiteral("DRIVER"));
        // A MySQL ODBC driver of another system: MariaDB's client library does the same job.
        if (kind == skMySql && driver.contains(QLatin1String("mysql"), Qt::CaseInsensitive))
            return mysqlParams(firstOf(inner, {"SERVER", "HOST"}), inner.value(QStringLiteral("PORT")),
                               firstOf(inner, {"UID", "USER"}), firstOf(inner, {"PWD", "PASSWORD"}),
                               firstOf(inner, {"DATABASE", "DB"}));
        return odbcParams(odbc, inner.value(QStringLiteral("PWD")));
    }
    const bool sqlServer = provider.startsWith(QLatin1String("sqloledb")) ||
                           provider.startsWith(QLatin1String("sqlncli")) ||
                           provider.startsWith(QLatin1String("msoledbsql"));
    if (sqlServer || (provider.isEmpty() && kind == skSqlServer)) {
        QString host;
        // -1 means that no port was given; it lets the default below tell a missing port from a
        // given one.
        int port = -1;
        splitHostPort(source, host, port);
        if (!s.value(QStringLiteral("Port")).isEmpty())
            port = s.value(QStringLiteral("Port")).toInt();
        // A named instance such as "db\SALES" gets no default port, because its port is found
        // through the instance name; PORT is then left out of the string.
        if (port < 0 && !host.contains(QLatin1Char('\\')))
            port = 1433;
        QStringList pairs{
            QStringLiteral("DRIVER={FreeTDS}"),
            OdbcPair(QStringLiteral("SERVER"), host.isEmpty() ? QStringLiteral("localhost") : host)};
        if (port > 0)
            pairs << QStringLiteral("PORT=%1").arg(port);
        if (!database.isEmpty())
            pairs << OdbcPair(QStringLiteral("DATABASE"), database);
        // User and password pass through OdbcPair so that a semicolon in them cannot end the pair
        // early.
        pairs << OdbcPair(QStringLiteral("UID"), user) << OdbcPair(QStringLiteral("PWD"), password)
              << QStringLiteral("TDS_Version=7.3") << QStringLiteral("ClientCharset=UTF-8");
        return odbcParams(pairs.join(QLatin1Char(';')), password);
    }
    if (provider.startsWith(QLatin1String("mysql")) || (provider.isEmpty() && kind == skMySql))
        return mysqlParams(source, s.value(QStringLiteral("Port")), user, password, database);
    // Reached for an unknown provider, and also without a provider when the kind is neither MySQL
    // nor SQL Server. The message quotes the provider as it was written, not the lowered copy.
    throw TSqlError(
        QStringLiteral("The provider \"%1\" is not supported; use MySQL, SQL Server or an ODBC driver")
            .arg(s.value(QStringLiteral("Provider"))));
}

TConnectionParams TranslateOracleLogon(const QString& user, const QString& password, const QString& database,
                                       const QString& driverName) {
    QString odbc;
    if (database.contains(QLatin1Char('='))) {
        odbc = database;
    } else {
        // Checked before connecting, so that a missing driver gives this message. A database text
        // with "=" names its own driver or DSN and skips the check.
        if (!OdbcDriverInstalled(driverName))
            throw TSqlError(
                QStringLiteral("The Oracle ODBC driver \"%1\" is not installed; install it or set the "
                               "driver's name in the workbench's settings file")
                    .arg(driverName));
        odbc = QStringLiteral("DRIVER={%1};").arg(driverName) + OdbcPair(QStringLiteral("DBQ"), database);
    }
    // Appended in both cases. For driver "Ora" and database "orcl" the result is
    // "DRIVER={Ora};DBQ=orcl;UID=...;PWD=...".
    odbc += QLatin1Char(';') + OdbcPair(QStringLiteral("UID"), user) + QLatin1Char(';') +
            OdbcPair(QStringLiteral("PWD"), password);
    return odbcParams(odbc, password);
}

bool OdbcDriverInstalled(const QString& driverName) {
    SQLHENV env = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return false;
    // The ODBC version has to be declared before the environment is used; SQLDrivers would
    // otherwise fail with a sequence error and the list would look empty.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    bool found = false;
    SQLCHAR name[512];
    SQLCHAR attributes[2048];
    SQLSMALLINT nameLength = 0, attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // The first call asks for the first driver, later ones for the next. The end of the list is
    // not a success code, so it ends the loop.
    while (SQL_SUCCEEDED(SQLDrivers(env, direction, name, sizeof name, &nameLength, attributes,
                                    sizeof attributes, &attributesLength))) {
        direction = SQL_FETCH_NEXT;
        if (QString::fromUtf8(reinterpret_cast<const char*>(name)).compare(driverName, Qt::CaseInsensitive) ==
            0)
            found = true;
    }
    // The loop has no early exit, so this one call releases the environment whether or not the
    // name was found.
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return found;
}

}  // namespace sqlaccess
