/*
 * Tests the SQL tool against a real test server, which the tests share under one name. Most of
 * them call RunSqlTool in this process, with a buffer as its input and strings as its outputs; the
 * last one starts the built program to cover standard input, encoding and exit codes. Together
 * they check the printed history, the exported files, the stored connection of a notebook and the
 * exit statuses. Wording that comes from a server or driver is replaced by a fixed mark before
 * lines are compared.
 */
#include "tools/scrivora-sql/SqlTool.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include "datamodule/Settings.h"
#include "datamodule/Tdm.h"
#include "platform/sqlaccess/TestServer.h"
#include "tools/scrivora-notebook/NotebookMaker.h"

using sqlaccess::testing::TTestServer;

namespace {

// The status starts at -1, a value the tool does not return, so a run that was never made cannot
// pass for a success.
struct ToolRun {
    int status = -1;
    QString out, err;
};

// The script goes in through the input device, which the tool reads because no SCRIPT argument is
// among args.
ToolRun run(const QStringList& args, const QString& script = QString()) {
    QByteArray bytes = script.toUtf8();
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    ToolRun r;
    QTextStream out(&r.out), err(&r.err);
    r.status = RunSqlTool(args, in, out, err);
    // The streams write into the strings of r and may hold text back, so both are flushed before r
    // is returned.
    out.flush();
    err.flush();
    return r;
}

// Covers the cases that are easy to get wrong: a semicolon inside a quoted value, which must not
// split the statement, a select without rows, and a statement that fails in the middle while the
// one after it still runs.
const char* kScript =
    "create or replace table tool_t (id int, name varchar(20));\n"
    "insert into tool_t values (1, '甲'), (2, 'b;c');\n"
    "select * from tool_t order by id;\n"
    "select * from tool_t where id = 0;\n"
    "select nothing from tool_t;\n"
    "select count(*) as n from tool_t;";

}  // namespace

TEST(SqlTool, RunsAScriptNativelyAndOverOdbcWithTheSameHistory) {
    TTestServer& server = TTestServer::Instance(QStringLiteral("sqltool"));
    QTemporaryDir dir;
    const ToolRun native = run({"--dialect", "mysql", "--connection", server.mysqlString(), "--xls",
                                dir.filePath("x"), "--sql", dir.filePath("s")},
                               QString::fromUtf8(kScript));
    ASSERT_EQ(native.status, 0) << native.err.toStdString();
    // Pieces keep their leading line break, as the history memo shows them.
    QStringList lines = native.out.split(QLatin1Char('\n'));
    // Six pieces give 15 lines. The first takes one line and each later one takes two, because of
    // its leading line break, which makes 11. The failing piece adds its "--" line and a repeat of
    // itself with another leading break, which makes 14. The last line break leaves an empty
    // string at the end.
    ASSERT_EQ(lines.size(), 15);
    // Only the mark and the name of the unknown column are checked, since the rest of the message
    // is the server's; the line is then cut down to the mark for the comparison below.
    EXPECT_TRUE(lines[9].startsWith(QStringLiteral("--")) && lines[9].contains(QStringLiteral("nothing")))
        << lines[9].toStdString();
    lines[9] = QStringLiteral("--");
    EXPECT_EQ(lines,
              (QStringList{"create or replace table tool_t (id int, name varchar(20));", "",
                           "insert into tool_t values (1, '甲'), (2, 'b;c');", "",
                           "select * from tool_t order by id;", "", "select * from tool_t where id = 0;", "",
                           "select nothing from tool_t;", "--", "", "select nothing from tool_t", "",
                           "select count(*) as n from tool_t;", ""}));
    // Three selects succeed but only two numbers are used: the select without rows gets no files,
    // so the count comes out as number 2.
    for (const char* name : {"x/结果1.xls", "x/结果2.xls", "s/结果1.sql", "s/结果2.sql"})
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromUtf8(name)))) << name;
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x/结果3.xls"))));
    QFile script(dir.filePath(QStringLiteral("s/结果1.sql")));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    // The value with the semicolon has to arrive whole in the exported insert statement.
    EXPECT_TRUE(QString::fromUtf8(script.readAll()).contains(QStringLiteral("(2, 'b;c');")));

    const ToolRun odbc =
        run({"--dialect", "mysql", "--connection", server.odbcString()}, QString::fromUtf8(kScript));
    ASSERT_EQ(odbc.status, 0) << odbc.err.toStdString();
    const QStringList odbcLines = odbc.out.split(QLatin1Char('\n'));
    // Has to stop the test on a mismatch, because the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(odbcLines.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        if (i == 9)  // the error's wording is the driver's
            continue;
        EXPECT_EQ(odbcLines[i], lines[i]);
    }
}

TEST(SqlTool, WideNumbersReachBothExportsWithEveryDigit) {
    TTestServer& server = TTestServer::Instance(QStringLiteral("sqltool"));
    // This is 2 to the power of 64 minus 1, which does not fit a signed 64-bit integer.
    const QByteArray unsignedMax = "18446744073709551615";
    // 35 digits before the point and 30 after it fill decimal(65,30) completely. A double keeps
    // only about 17 significant digits, so a detour through floating point would show up here.
    const QByteArray wide = "-12345678901234567890123456789012345.123456789012345678901234567890";
    for (const QString& connection : {server.mysqlString(), server.odbcString()}) {
        QTemporaryDir dir;
        const ToolRun r =
            run({"--dialect", "mysql", "--connection", connection, "--xls", dir.path(), "--sql", dir.path()},
                QStringLiteral("select cast(%1 as unsigned) as u, cast(%2 as decimal(65,30)) as d")
                    .arg(QString::fromLatin1(unsignedMax), QString::fromLatin1(wide)));
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        // A failed export leaves the status at 0 and only writes to the error stream, so the
        // status check alone would not notice it.
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        QFile xls(dir.filePath(QStringLiteral("结果1.xls"))), sql(dir.filePath(QStringLiteral("结果1.sql")));
        ASSERT_TRUE(xls.open(QIODevice::ReadOnly) && sql.open(QIODevice::ReadOnly));
        const QByteArray sheet = xls.readAll(), script = sql.readAll();
        // Searches the raw bytes of the worksheet, so the digits must be stored there as text and
        // not as a binary number.
        EXPECT_TRUE(sheet.contains(unsignedMax) && sheet.contains(wide)) << connection.toStdString();
        EXPECT_TRUE(script.contains("(" + unsignedMax + ", " + wide + ");")) << script.toStdString();
    }
}

TEST(SqlTool, ReadsTheStoredConnectionOfANotebook) {
    TTestServer& server = TTestServer::Instance(QStringLiteral("sqltool"));
    QTemporaryDir dir;
    const QString notebook = dir.filePath(QStringLiteral("n.mdb"));
    notebook_maker::NotebookOptions options;
    options.exportFolder = dir.filePath(QStringLiteral("export"));
    notebook_maker::MakeNotebook(notebook, options);
    {
        // The inner block ends the life of this table before the tool opens the same notebook.
        tome::TTomeTable ini;
        ini.SetDatabaseName(Tdm::LocalPath(notebook));
        ini.SetTableName("y_ini");
        TSettings settings(ini);
        settings.WriteSetting(50, server.mysqlString());
        // The Oracle logon: user, password and a database given as an ODBC string.
        settings.WriteSetting(46, server.user);
        settings.WriteSetting(47, server.password);
        // The database field carries a whole ODBC string, so the oracle dialect can be tested on
        // the MariaDB server without an Oracle installation.
        settings.WriteSetting(48,
                              QStringLiteral("DRIVER={MariaDB};SERVER=127.0.0.1;PORT=%1").arg(server.port));
    }
    for (const char* dialect : {"mysql", "oracle"}) {
        const ToolRun r =
            run({"--dialect", dialect, "--notebook", notebook}, QStringLiteral("select user()"));
        EXPECT_EQ(r.status, 0) << dialect << ": " << r.err.toStdString();
        // The statement was given without a semicolon and is logged with one. The selected value
        // does not appear, because the output holds the history and not the rows.
        EXPECT_EQ(r.out, QStringLiteral("select user();\n")) << dialect;
    }
}

TEST(SqlTool, ExitStatusForBadArgumentsAndFailedConnections) {
    TTestServer& server = TTestServer::Instance(QStringLiteral("sqltool"));
    // In order: no arguments at all, an unknown dialect, a dialect without a connection source,
    // and an unknown option. All of them are refused by the argument check.
    for (const QStringList& args :
         {QStringList{}, QStringList{"--dialect", "db2", "--connection", "x"},
          QStringList{"--dialect", "mysql"}, QStringList{"--dialect", "mysql", "--bogus"}})
        EXPECT_EQ(run(args).status, 2) << args.join(' ').toStdString();
    // The server is running but the logon is wrong. The message must say something without
    // repeating the password, and no statement may reach the history.
    const ToolRun failed =
        run({"--dialect", "mysql", "--connection",
             QStringLiteral("Data Source=127.0.0.1;Port=%1;User ID=nobody;Password=pw-xyz").arg(server.port)},
            QStringLiteral("select 1"));
    EXPECT_EQ(failed.status, 1);
    EXPECT_FALSE(failed.err.isEmpty());
    EXPECT_FALSE(failed.err.contains(QStringLiteral("pw-xyz")));
    EXPECT_TRUE(failed.out.isEmpty());
}

TEST(SqlTool, TheProgramReadsStandardInputAndWritesUtf8) {
    TTestServer& server = TTestServer::Instance(QStringLiteral("sqltool"));
    QProcess tool;
    tool.start(QStringLiteral(SCRIVORA_SQL_TOOL),
               {"--dialect", "mysql", "--connection", server.mysqlString()});
    tool.write(QByteArrayLiteral("select '中文' as t;\nselect x from no_such_table"));
    // The tool reads its input to the end before it runs anything; without this it would wait for
    // more until the 30-second limit below fails the test.
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The second piece keeps its leading line break, in both of its entries.
    ASSERT_EQ(lines.size(), 7);
    // A line that lacks the mark is kept as it is, so the comparison fails and shows what was
    // printed instead.
    lines[3] = lines[3].startsWith(QStringLiteral("--")) ? QStringLiteral("--") : lines[3];
    EXPECT_EQ(lines, (QStringList{"select '中文' as t;", "", "select x from no_such_table;", "--", "",
                                  "select x from no_such_table", ""}));

    QProcess bad;
    // No input is written or closed here: the missing connection source is noticed before the tool
    // reads its script.
    bad.start(QStringLiteral(SCRIVORA_SQL_TOOL), {"--dialect", "mysql"});
    ASSERT_TRUE(bad.waitForFinished(30000));
    EXPECT_EQ(bad.exitCode(), 2);
    EXPECT_FALSE(bad.readAllStandardError().isEmpty());
}
