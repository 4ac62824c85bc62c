/*
 * Checks the exporter by a round trip through a database server. Rows with awkward values are
 * selected and exported, and the script text is checked for the critical literals and column
 * types. The script is then split into statements and run in a second, empty database, and both
 * tables must read back the same.
 */
#include "platform/sqlaccess/SqlScriptExporter.h"

#include <gtest/gtest.h>

#include "platform/sqlaccess/SqlConnection.h"
#include "platform/sqlaccess/StatementSplitter.h"
#include "platform/sqlaccess/TestServer.h"

using namespace sqlaccess;
using sqlaccess::testing::TTestServer;

namespace {

// Gives each record as one line of text with the cells joined by bars. Nulls are spelled out so
// that they differ from empty strings.
QStringList rowsOf(TSqlResultDataSet& r) {
    QStringList rows;
    for (r.First(); !r.Eof(); r.Next()) {
        QStringList cells;
        for (int i = 0; i < r.FieldCount(); ++i)
            cells << (r.Field(i)->IsNull() ? QStringLiteral("<null>")
                                           : QString::fromStdString(r.Field(i)->AsString()));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

}  // namespace

TEST(SqlScriptExporter, AScriptRunBackGivesTheSameRows) {
    TTestServer& server = TTestServer::Instance(QStringLiteral("sqlaccess"));
    TADOConnection conn(QStringLiteral("dm.adomysql"), skMySql);
    conn.ConnectionString = server.mysqlString();
    conn.Open();
    // The values aim at the hard cases: a quote, a semicolon and double quotes within one text, a
    // null beside an empty string, Chinese text, the largest unsigned 64-bit number, and a decimal
    // of 65 digits.
    for (const char* sql :
         {"create or replace table src (id int, name varchar(30), price double, born date, note varchar(10), "
          "u bigint unsigned, d decimal(65,30))",
          "insert into src values (1, 'O''Brien; \"x\"', 2.5, '2024-01-05', null, 18446744073709551615, "
          "-12345678901234567890123456789012345.123456789012345678901234567890), (2, '中文', -1e-3, null, "
          "'', 0, 0.5)"})
        ASSERT_TRUE(conn.Execute(QString::fromUtf8(sql)).ok) << sql;
    // The order by clause makes the row order fixed, as the final comparison goes line by line.
    auto exported = conn.Execute(QStringLiteral("select * from src order by id"));
    ASSERT_TRUE(exported.ok);

    TSqlScriptExporter exporter;
    exporter.DataSet = exported.result.get();
    exporter.CreateTable = true;
    exporter.TableName = QStringLiteral("copied");
    exporter.DateFormat = QStringLiteral("to_date('yyyy-M-d','yyyy-mm-dd')");
    exporter.CommitStatement = QStringLiteral("COMMIT WORK;");
    const QString script = exporter.Script();
    EXPECT_TRUE(script.contains(QStringLiteral("to_date('2024-1-5','yyyy-mm-dd')"))) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("'O''Brien; \"x\"'")));
    EXPECT_TRUE(script.contains(
        QStringLiteral(", null, 18446744073709551615, "
                       "-12345678901234567890123456789012345.123456789012345678901234567890);")))
        << script.toStdString();
    // The unsigned number has 20 digits, hence NUMERIC(20,0); the decimal has 35 digits before the
    // point and 30 after it, hence NUMERIC(65,30).
    EXPECT_TRUE(script.contains(QStringLiteral("  u NUMERIC(20,0),\n  d NUMERIC(65,30)\n")));
    EXPECT_TRUE(script.endsWith(QStringLiteral("COMMIT WORK;\n")));

    // Into an empty database (to_date stands in for Oracle's there).
    const QString target = server.database + QStringLiteral("_copy");
    // A copy left by an earlier run would make CREATE DATABASE fail.
    server.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(target));
    server.exec(QStringLiteral("CREATE DATABASE %1").arg(target));
    // The function ignores its second argument; its own mask reads months and days without leading
    // zeros, as in 2024-1-5.
    server.exec(
        QStringLiteral("CREATE FUNCTION %1.to_date(s VARCHAR(40), f VARCHAR(40)) RETURNS DATE DETERMINISTIC "
                       "RETURN STR_TO_DATE(s, '%Y-%c-%e')")
            .arg(target));
    TADOConnection copy(QStringLiteral("dm.adomysql"), skMySql);
    copy.ConnectionString = server.mysqlString().replace(server.database, target);
    copy.Open();
    // The script ends with a separator, so the last piece is empty and must not be sent.
    for (const QString& piece : SplitStatements(script, skMySql))
        if (!piece.trimmed().isEmpty()) {
            auto outcome = copy.Execute(piece);
            ASSERT_TRUE(outcome.ok) << piece.toStdString() << ": " << outcome.error.toStdString();
        }
    auto back = copy.Execute(QStringLiteral("select * from copied order by id"));
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(rowsOf(*back.result), rowsOf(*exported.result));
}
