// A connection to a database server over Qt SQL, living on a thread of its own (so a
// statement can run while the window stays responsive, and can be cancelled from it).
// TADOConnection is opened from an ADO-style connection string, TOracleSession from a
// logon user, password and database through the Oracle ODBC driver.
#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/sqlaccess/ConnectionParams.h"
#include "platform/sqlaccess/SqlKind.h"
#include "platform/sqlaccess/SqlResultDataSet.h"
#include "platform/sqlaccess/SqlWorker.h"

class QSqlQuery;

namespace sqlaccess {

// What one statement gave: an error text, or success with a result (nullptr when the
// statement returns no result set, such as INSERT or DDL).
struct TStatementOutcome {
    bool ok = false;
    bool cancelled = false;
    QString error;
    std::unique_ptr<TSqlResultDataSet> result;
};

class TSqlConnection {
  public:
    // `name` names the component in dialogs ("dm.adomysql").
    explicit TSqlConnection(QString name);
    virtual ~TSqlConnection();
    TSqlConnection(const TSqlConnection&) = delete;
    TSqlConnection& operator=(const TSqlConnection&) = delete;

    const QString& Name() const { return name_; }
    bool Connected() const { return connected_; }
    // Opens the connection (closing it first when open); TSqlError with the layer's text.
    void Open();
    void Close();
    // Runs one statement and fetches all of its rows. Statement errors are outcomes.
    TStatementOutcome Execute(const QString& sql);
    // From another thread: stops the statement running now (KILL QUERY on MySQL, SQLCancel
    // on ODBC). The statement then ends as cancelled.
    void Cancel();
    // Keeps the calling thread's events flowing while a statement runs.
    void SetResponsive(bool on) { worker_.setProcessEvents(on); }
    bool Busy() const { return worker_.running(); }

  protected:
    virtual TConnectionParams Params() const = 0;

  private:
    void openOnWorker(const TConnectionParams& params);
    void closeOnWorker();

    QString name_;
    QString connectionName_;  // the Qt SQL connection's name
    TSqlWorker worker_;
    bool connected_ = false;
    TConnectionParams openParams_;  // what the open connection was made with
    std::atomic<qint64> serverThread_{-1};
    std::atomic<bool> cancelled_{false};
    std::mutex queryMutex_;
    QSqlQuery* runningQuery_ = nullptr;
};

class TADOConnection : public TSqlConnection {
  public:
    TADOConnection(QString name, SqlKind kind) : TSqlConnection(std::move(name)), kind_(kind) {}
    QString ConnectionString;
    bool LoginPrompt = false;
    SqlKind Kind() const { return kind_; }

  protected:
    TConnectionParams Params() const override { return TranslateConnectionString(ConnectionString, kind_); }

  private:
    SqlKind kind_;
};

class TOracleSession : public TSqlConnection {
  public:
    explicit TOracleSession(QString name) : TSqlConnection(std::move(name)) {}
    QString LogonUsername, LogonPassword, LogonDatabase;
    // Name of the Oracle ODBC driver registered with the driver manager.
    QString DriverName = QStringLiteral("Oracle 19 ODBC driver");

    // Logs on with the current values.
    void LogOn() { Open(); }

  protected:
    TConnectionParams Params() const override {
        return TranslateOracleLogon(LogonUsername, LogonPassword, LogonDatabase, DriverName);
    }
};

}  // namespace sqlaccess
