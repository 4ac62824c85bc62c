/*
 * Runs one SQL script from start to end: the arguments are parsed, the script is read whole, the
 * output folders are created, and only then is a connection set up and opened. Bad input therefore
 * returns 2 before any server is contacted. The statement loop then drives the run through two
 * hooks, one printing log entries and one exporting results. The data module owns the connection
 * and the script exporter, so it lives until the function returns.
 */
#include "tools/scrivora-sql/SqlTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <exception>

#include "datamodule/Settings.h"
#include "datamodule/Tdm.h"
#include "platform/sqlaccess/ConnectionString.h"
#include "platform/sqlaccess/SqlConnection.h"
#include "platform/sqlaccess/SqlError.h"
#include "platform/sqlaccess/SqlScriptExporter.h"
#include "sqlbench/SqlConnections.h"
#include "sqlbench/StatementLoop.h"
#include "sqlbench/TDS2Excel.h"

using namespace sqlaccess;

namespace {

constexpr const char* kUsage =
    "usage: scrivora-sql --dialect mysql|sqlserver|oracle (--connection STRING | --notebook FILE) "
    "[--xls DIR] [--sql DIR] [SCRIPT]";

// haveConnection is kept apart from the string because an empty --connection value still counts as
// given. The notebook has no such flag: an empty name counts as absent.
struct Options {
    SqlKind kind = skNone;
    QString connection, notebook, xlsDir, sqlDir, script;
    bool haveConnection = false;
};

// Fills o and returns true, or returns false with the reason in error. The checks across options
// wait until the loop is done, so the options may come in any order.
bool parse(const QStringList& args, Options& o, QString& error) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument as the value, whatever it looks like, and moves i past it: in
        // "--connection --xls" the connection string becomes "--xls".
        auto value = [&](QString& target) {
            if (i + 1 >= args.size()) {
                error = a + QStringLiteral(" needs a value");
                return false;
            }
            target = args[++i];
            return true;
        };
        if (a == QLatin1String("--dialect")) {
            QString d;
            if (!value(d))
                return false;
            o.kind = d == QLatin1String("mysql")       ? skMySql
                     : d == QLatin1String("sqlserver") ? skSqlServer
                     : d == QLatin1String("oracle")    ? skOracle
                                                       : skNone;
            if (o.kind == skNone) {
                error = QStringLiteral("unknown dialect \"%1\"").arg(d);
                return false;
            }
        } else if (a == QLatin1String("--connection")) {
            if (!value(o.connection))
                return false;
            o.haveConnection = true;
        } else if (a == QLatin1String("--notebook")) {
            if (!value(o.notebook))
                return false;
        } else if (a == QLatin1String("--xls")) {
            if (!value(o.xlsDir))
                return false;
        } else if (a == QLatin1String("--sql")) {
            if (!value(o.sqlDir))
                return false;
        } else if (a.startsWith(QLatin1String("--")) || !o.script.isEmpty()) {
            error = QStringLiteral("unexpected argument \"%1\"").arg(a);
            return false;
        } else {
            o.script = a;
        }
    }
    // The two flags are equal when both sources are given or when neither is, so one comparison
    // rejects both cases. With --connection alone it compares true with false and passes.
    if (o.kind == skNone)
        error = QStringLiteral("--dialect is required");
    else if (o.haveConnection == !o.notebook.isEmpty())
        error = QStringLiteral("give either --connection or --notebook");
    return error.isEmpty();
}

// The connection of that kind, set up from the string or, as the program does, from the
// notebook's settings.
TSqlConnection& prepare(Tdm& dm, const Options& o) {
    // The driver name is needed for either source of the logon, so it is set before the two ways
    // part.
    if (o.kind == skOracle)
        dm.session->DriverName = TSqlConnections::OracleDriverName();
    TSqlConnection& connection = TSqlConnections::ConnectionOf(dm, o.kind);
    if (!o.haveConnection) {
        TSettings settings(dm.ttINI);
        TSqlConnections::LoadFromSettings(dm, settings, o.kind);
    } else if (o.kind == skOracle) {
        // The Oracle session takes its logon as three fields, not as one string. For example,
        // "User ID=u;Password=p;Data Source=d" gives u, p and d.
        const TConnectionString c = TConnectionString::Parse(o.connection);
        dm.session->LogonUsername = c.value(QStringLiteral("User ID"));
        dm.session->LogonPassword = c.value(QStringLiteral("Password"));
        dm.session->LogonDatabase = c.value(QStringLiteral("Data Source"));
    } else {
        TSqlConnections::AdoConnectionOf(dm, o.kind).ConnectionString = o.connection;
    }
    return connection;
}

}  // namespace

int RunSqlTool(const QStringList& arguments, QIODevice& input, QTextStream& out, QTextStream& err) {
    Options o;
    QString error;
    if (!parse(arguments, o, error)) {
        err << "scrivora-sql: " << error << "\n" << kUsage << "\n";
        return 2;
    }
    QString text;
    // Without a script name the input is read to its end before anything runs, so an interactive
    // caller has to close it first.
    if (o.script.isEmpty()) {
        text = QString::fromUtf8(input.readAll());
    } else {
        QFile file(o.script);
        if (!file.open(QIODevice::ReadOnly)) {
            err << "scrivora-sql: cannot read " << o.script << ": " << file.errorString() << "\n";
            return 2;
        }
        text = QString::fromUtf8(file.readAll());
    }
    // mkpath also creates missing parent folders and succeeds when the folder already exists, so
    // repeated runs can share one.
    for (const QString& dir : {o.xlsDir, o.sqlDir})
        if (!dir.isEmpty() && !QDir().mkpath(dir)) {
            err << "scrivora-sql: cannot create the folder " << dir << "\n";
            return 2;
        }

    Tdm dm;
    TSqlConnection* connection = nullptr;
    try {
        // prepare reads the settings through dm.ttINI, so the table has to point at the notebook
        // before that call.
        if (!o.notebook.isEmpty()) {
            dm.ttINI.SetDatabaseName(Tdm::LocalPath(QFileInfo(o.notebook).absoluteFilePath()));
            dm.ttINI.SetTableName("y_ini");
        }
        connection = &prepare(dm, o);
        connection->Open();
    } catch (const TSqlError& e) {
        err << e.message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << QString::fromStdString(e.what()) << "\n";
        return 1;
    }

    int tab = 0;
    std::string failure;
    TStatementLoopHooks hooks;
    // Flushed after each entry, so the history can be followed while a long script is still
    // running.
    hooks.log = [&](const QString& entry) {
        out << entry << "\n";
        out.flush();
    };
    hooks.addResult = [&](std::unique_ptr<TSqlResultDataSet> result) {
        // The number goes up once per result, before any export, so both files of a result share
        // it. A result whose export fails still uses up its number, and the next one does not
        // reuse it.
        const QString name = QStringLiteral("结果%1").arg(++tab);
        try {
            if (!o.xlsDir.isEmpty())
                TDS2Excel(*result).WriteFile(QDir(o.xlsDir).filePath(name + QStringLiteral(".xls")), true);
            if (!o.sqlDir.isEmpty()) {
                TSqlScriptExporter& exporter = *dm.exportsql;
                exporter.DataSet = result.get();
                exporter.FileName = QDir(o.sqlDir).filePath(name + QStringLiteral(".sql"));
                exporter.CreateTable = true;
                exporter.Execute();
                exporter.DataSet = nullptr;
            }
        } catch (const std::exception& e) {
            // A failed export is reported and the loop goes on to the next statement; the exit
            // status stays 0. If the worksheet fails, the script export of the same result is
            // skipped too.
            err << "scrivora-sql: " << QString::fromStdString(e.what()) << "\n";
        }
    };
    // Errors of single statements appear in the log and do not change the exit status; only a
    // failure before this point does.
    RunStatementLoop(*connection, o.kind, text, hooks);
    connection->Close();
    return 0;
}
