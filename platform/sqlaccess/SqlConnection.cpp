/*
 * Keeps a Qt SQL connection on a worker thread: opening, executing and closing are handed to it,
 * because Qt lets a connection be used only by the thread that made it. The connection is looked
 * up by name for each task, so no handle outlives its block. Cancel() comes from another thread
 * and reaches the running statement through an atomic flag, the server's thread number and a query
 * pointer guarded by a mutex. Failures to open are thrown, while statement errors are returned in
 * the outcome.
 */
#include "platform/sqlaccess/SqlConnection.h"

#include <sql.h>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QUuid>

#include "platform/sqlaccess/ResultFetch.h"
#include "platform/sqlaccess/SqlError.h"

namespace sqlaccess {

namespace {

// May still be empty when neither side gave a text; openOnWorker() then puts its own in place.
QString errorText(const QSqlError& error) {
    const QString db = error.databaseText().trimmed();
    return db.isEmpty() ? error.driverText().trimmed() : db;
}

QSqlDatabase makeDatabase(const TConnectionParams& p, const QString& name) {
    QSqlDatabase db = QSqlDatabase::addDatabase(p.driver, name);
    // Over ODBC the database name alone carries the connection's details, so host, port, user and
    // password are not set.
    if (p.driver == QLatin1String("QODBC")) {
        db.setDatabaseName(p.database);
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=10"));
    } else {
        db.setHostName(p.host);
        if (p.port > 0)
            db.setPort(p.port);
        db.setUserName(p.user);
        db.setPassword(p.password);
        db.setDatabaseName(p.database);
        db.setConnectOptions(p.options);
    }
    return db;
}

}  // namespace

// The random part keeps the Qt name unique; adding a connection under a name in use would replace
// the other one.
TSqlConnection::TSqlConnection(QString name)
    : name_(std::move(name)), connectionName_(QStringLiteral("scrivora-") + QUuid::createUuid().toString()) {}

TSqlConnection::~TSqlConnection() {
    try {
        Close();
    } catch (...) {
    }
}

void TSqlConnection::Open() {
    Close();
    // Taken on the calling thread before the worker starts. An exception here or in the worker
    // skips the assignments below, so a failed open leaves the object closed.
    const TConnectionParams params = Params();
    worker_.run([&] { openOnWorker(params); });
    openParams_ = params;
    connected_ = true;
}

void TSqlConnection::openOnWorker(const TConnectionParams& params) {
    bool opened = false;
    QString error;
    {
        QSqlDatabase db = makeDatabase(params, connectionName_);
        if (!db.isValid()) {
            error = QStringLiteral("The database driver %1 is not available").arg(params.driver);
        } else if (db.open()) {
            opened = true;
            if (db.driver()->dbmsType() == QSqlDriver::MySqlServer) {
                QSqlQuery q(db);
                // The number is the target of KILL QUERY. When it cannot be read it stays -1, and
                // Cancel() on this driver then only sets the flag.
                if (q.exec(QStringLiteral("SELECT CONNECTION_ID()")) && q.next())
                    serverThread_ = q.value(0).toLongLong();
            }
        } else {
            error = errorText(db.lastError());
            if (error.isEmpty())
                error = QStringLiteral("Cannot connect to %1").arg(params.description);
        }
        if (!opened)
            db.close();
    }
    if (!opened) {
        // Stands after the block because Qt wants no handle or query left when a connection is
        // removed.
        QSqlDatabase::removeDatabase(connectionName_);
        throw TSqlError(WithoutSecret(error, params.password));
    }
}

void TSqlConnection::Close() {
    if (!connected_)
        return;
    // Reset before the worker is asked, so a failure while closing still leaves the object closed
    // and a second call returns at once.
    connected_ = false;
    serverThread_ = -1;
    worker_.run([this] { closeOnWorker(); });
}

void TSqlConnection::closeOnWorker() {
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

TStatementOutcome TSqlConnection::Execute(const QString& sql) {
    TStatementOutcome outcome;
    if (!connected_) {
        outcome.error = QStringLiteral("Connection not open");
        return outcome;
    }
    cancelled_ = false;
    worker_.run([&] {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        QSqlQuery query(db);
        // Must be set before exec(). Rows are read once and in order, so the driver need not keep
        // them for going back.
        query.setForwardOnly(true);
        // Exact decimals arrive as the driver's digits, not as doubles.
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        {
            std::lock_guard lock(queryMutex_);
            runningQuery_ = &query;
        }
        // Clears the pointer on every way out, exceptions included. Being declared after `query`,
        // it is destroyed first, so Cancel() cannot find a pointer to a dead query.
        struct Clear {
            TSqlConnection* self;
            ~Clear() {
                std::lock_guard lock(self->queryMutex_);
                self->runningQuery_ = nullptr;
            }
        } clear{this};
        if (!query.exec(sql)) {
            outcome.error = WithoutSecret(errorText(query.lastError()), openParams_.password);
            outcome.cancelled = cancelled_.load();
            return;
        }
        if (query.isSelect()) {
            auto result = std::make_unique<TSqlResultDataSet>();
            if (!FetchResult(query, *result, cancelled_)) {
                outcome.cancelled = true;
                outcome.error = QStringLiteral("Query execution was interrupted");
                return;
            }
            outcome.result = std::move(result);
        }
        // Further results of the statement (a procedure's status) are read and dropped.
        while (query.nextResult()) {
        }
        // A cancel can also come after the last row was read; the finished result is then dropped,
        // so a cancelled outcome carries no rows.
        outcome.ok = !cancelled_.load();
        if (!outcome.ok) {
            outcome.cancelled = true;
            outcome.result.reset();
            outcome.error = QStringLiteral("Query execution was interrupted");
        }
    });
    if (outcome.result)
        outcome.result->Open();
    return outcome;
}

void TSqlConnection::Cancel() {
    if (!connected_)
        return;
    cancelled_ = true;
    if (openParams_.driver == QLatin1String("QODBC")) {
        // Held through SQLCancel(): the worker needs the same mutex to clear the pointer, so the
        // query cannot be destroyed meanwhile.
        std::lock_guard lock(queryMutex_);
        if (!runningQuery_ || !runningQuery_->result())
            return;
        const QVariant handle = runningQuery_->result()->handle();
        // The variant holds the handle under the driver's own type, so its size is checked before
        // it is read as an SQLHANDLE.
        if (handle.isValid() && handle.metaType().sizeOf() == sizeof(SQLHANDLE)) {
            SQLHANDLE statement = *static_cast<SQLHANDLE const*>(handle.constData());
            if (statement)
                SQLCancel(statement);
        }
        return;
    }
    const qint64 thread = serverThread_.load();
    if (thread < 0)
        return;
    // A second connection of the same server stops the statement of the first.
    const QString name = connectionName_ + QStringLiteral("-cancel");
    {
        QSqlDatabase db = makeDatabase(openParams_, name);
        if (db.open()) {
            QSqlQuery q(db);
            // KILL QUERY ends the statement and keeps the connection, which a plain KILL would
            // close.
            q.exec(QStringLiteral("KILL QUERY %1").arg(thread));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

}  // namespace sqlaccess
