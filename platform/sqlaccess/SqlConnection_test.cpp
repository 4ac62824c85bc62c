/*
 * Runs the connection classes against a live test server. The parameterised fixture opens a fresh
 * connection for each test, once over the native driver and once over ODBC, so one set of
 * expectations holds both ways of fetching to the same types and values. The other tests make
 * their own connections for refused credentials, the Oracle session and the native reading of
 * dates and large numbers. Tables are made with "create or replace", so one left by an earlier run
 * does no harm.
 */
#include "platform/sqlaccess/SqlConnection.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <thread>

#include "platform/sqlaccess/SqlError.h"
#include "platform/sqlaccess/TestServer.h"
#include "platform/ui/Text936.h"

using namespace sqlaccess;
using sqlaccess::testing::TTestServer;

namespace {

// The parameter picks the driver: false takes the native connection string, true the ODBC one. The
// kind is skMySql in both cases, so the string alone makes the difference.
class SqlConnectionTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        server = &TTestServer::Instance(QStringLiteral("sqlaccess"));
        conn.ConnectionString = GetParam() ? server->odbcString() : server->mysqlString();
        conn.Open();
        ASSERT_TRUE(conn.Connected());
    }
    TTestServer* server = nullptr;
    TADOConnection conn{QStringLiteral("dm.adomysql"), skMySql};
};

}  // namespace

TEST_P(SqlConnectionTest, QueriesGiveTypedRowsAndStatementsWithoutResultAreNoErrors) {
    // Each column stands for one mapping of server type to field type, except `n`, which is there
    // to be null.
    auto create = conn.Execute(QStringLiteral(
        "create or replace table t_types (i int, s varchar(20), f double, d decimal(10,2), dt date, n int)"));
    ASSERT_TRUE(create.ok) << create.error.toStdString();
    // A statement without a result set is told by the null pointer, not by `ok`.
    EXPECT_EQ(create.result, nullptr);
    // The first text mixes Chinese characters with a semicolon: the characters test the conversion
    // to code page 936, and the semicolon must not split the statement. The second row sets an
    // empty text beside null dates.
    auto insert =
        conn.Execute(QStringLiteral("insert into t_types values (1, '中文;x', 1.5, 2.25, '2024-01-05', "
                                    "null), (-7, '', 0, 0, null, null)"));
    ASSERT_TRUE(insert.ok) << insert.error.toStdString();

    auto select = conn.Execute(QStringLiteral("select * from t_types order by i desc"));
    ASSERT_TRUE(select.ok) << select.error.toStdString();
    ASSERT_NE(select.result, nullptr);
    auto& r = *select.result;
    ASSERT_EQ(r.RecordCount(), 2);
    EXPECT_EQ(r.Field(0)->DataType(), dataset::ftInteger);
    EXPECT_EQ(r.Field(1)->DataType(), dataset::ftString);
    EXPECT_EQ(r.Field(2)->DataType(), dataset::ftFloat);
    // Ten declared digits lie within the fifteen that a double gives back unchanged, hence ftBCD
    // and not ftFMTBcd.
    EXPECT_EQ(r.Field(3)->DataType(), dataset::ftBCD);
    EXPECT_EQ(r.Field(4)->DataType(), dataset::ftDate);
    r.First();
    EXPECT_EQ(r.Field(0)->AsInteger(), 1);
    EXPECT_EQ(r.Field(1)->AsString(), ui::Text936::encode(QStringLiteral("中文;x")));
    EXPECT_DOUBLE_EQ(r.Field(3)->AsFloat(), 2.25);
    int y, m, d;
    dataset::DecodeDate(r.Field(4)->AsDateTime(), y, m, d);
    // Packs the date into one number for a single comparison: 2024 * 10000 + 1 * 100 + 5 =
    // 20240105.
    EXPECT_EQ(y * 10000 + m * 100 + d, 20240105);
    EXPECT_TRUE(r.Field(5)->IsNull());
    r.Next();
    EXPECT_EQ(r.Field(0)->AsInteger(), -7);
    // An empty text is a value and must not turn into null on the way.
    EXPECT_FALSE(r.Field(1)->IsNull());
    EXPECT_EQ(r.Field(1)->AsString(), "");

    // A select that finds nothing still gives a dataset, with its fields and no rows, unlike the
    // insert above.
    auto empty = conn.Execute(QStringLiteral("select * from t_types where 1=0"));
    ASSERT_TRUE(empty.ok);
    ASSERT_NE(empty.result, nullptr);
    EXPECT_EQ(empty.result->RecordCount(), 0);
}

TEST_P(SqlConnectionTest, WideNumbersKeepEveryDigit) {
    // The columns sit on both sides of the limits: `d15` just fits a double, `d16` is one digit
    // too wide, and `i` passes a signed int but fits 64 bits.
    ASSERT_TRUE(conn.Execute(QStringLiteral("create or replace table t_wide (u bigint unsigned, "
                                            "d decimal(65,30), d16 decimal(16,0), du decimal(16,0) unsigned, "
                                            "d15 decimal(15,2), s bigint, i int unsigned)"))
                    .ok);
    // The first row holds values at or near the limits, such as 2^64 - 1 and -2^63; the second
    // holds small ones and the third only nulls.
    ASSERT_TRUE(
        conn.Execute(QStringLiteral("insert into t_wide values (18446744073709551615, "
                                    "-12345678901234567890123456789012345.123456789012345678901234567890, "
                                    "-9999999999999999, 9999999999999999, -1234567890123.45, "
                                    "-9223372036854775808, 4294967295), (1, 0.5, 0, 0, 0, 0, 0), "
                                    "(null, null, null, null, null, null, null)"))
            .ok);
    auto s = conn.Execute(QStringLiteral("select * from t_wide"));
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    auto& r = *s.result;
    // Digits beyond a double's are held exactly; up to 15 digits stay plain numbers.
    const std::vector<std::pair<dataset::TFieldType, std::string>> expected = {
        {dataset::ftFMTBcd, "18446744073709551615"},
        {dataset::ftFMTBcd, "-12345678901234567890123456789012345.123456789012345678901234567890"},
        {dataset::ftFMTBcd, "-9999999999999999"},
        {dataset::ftFMTBcd, "9999999999999999"},
        {dataset::ftBCD, "-1234567890123.45"},
        {dataset::ftLargeint, "-9223372036854775808"},
        {dataset::ftLargeint, "4294967295"}};
    r.First();
    // Compared as text, because a double would hide a lost digit: 9999999999999999 would round to
    // 10000000000000000.
    for (int i = 0; i < r.FieldCount(); ++i) {
        EXPECT_EQ(r.Field(i)->DataType(), expected[size_t(i)].first) << i;
        EXPECT_EQ(r.Field(i)->AsString(), expected[size_t(i)].second) << i;
    }
    // Asking for a double may round: 2^64 - 1 becomes 2^64 on both sides of the comparison.
    EXPECT_DOUBLE_EQ(r.Field(0)->AsFloat(), 18446744073709551615.0);
    r.Next();
    EXPECT_EQ(r.Field(0)->AsLargeInt(), 1);
    // The server sends all thirty declared decimals, and the exact form keeps the trailing zeros.
    EXPECT_EQ(r.Field(1)->AsString(), "0.500000000000000000000000000000");
    r.Next();
    for (int i = 0; i < r.FieldCount(); ++i)
        EXPECT_TRUE(r.Field(i)->IsNull()) << i;
}

TEST_P(SqlConnectionTest, AFailingStatementGivesTheServersText) {
    // The missing table's name in the text shows that the server's message came through and not a
    // general one.
    auto bad = conn.Execute(QStringLiteral("select * from no_such_table"));
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.error.contains(QStringLiteral("no_such_table"))) << bad.error.toStdString();
    // The connection goes on working.
    EXPECT_TRUE(conn.Execute(QStringLiteral("select 1")).ok);
}

TEST_P(SqlConnectionTest, ALongQueryIsCancelledWithinASecond) {
    QElapsedTimer timer;
    // The wait lets the statement get under way. Execute() resets the cancel flag when it starts,
    // so a cancel that came earlier would be lost.
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        conn.Cancel();
    });
    timer.start();
    auto outcome = conn.Execute(QStringLiteral("SELECT SLEEP(30)"));
    // Joined before the checks, since destroying a thread that was not joined ends the program.
    canceller.join();
    // The 300 ms wait plus one second for the cancel to take effect, against the 30 seconds the
    // statement would sleep.
    EXPECT_LT(timer.elapsed(), 1300);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_FALSE(outcome.error.isEmpty());
    // The cancel must end the statement alone: the same connection runs the next one, and the flag
    // no longer counts.
    EXPECT_TRUE(conn.Execute(QStringLiteral("select 1")).ok);
}

INSTANTIATE_TEST_SUITE_P(NativeAndOdbc, SqlConnectionTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Odbc" : "Native"; });

TEST(SqlConnection, BadCredentialsRaiseWithoutThePassword) {
    TTestServer& server = TTestServer::Instance(QStringLiteral("sqlaccess"));
    TADOConnection conn(QStringLiteral("dm.adomysql"), skMySql);
    // The password is a distinctive text, so finding it in the message can only mean that it was
    // passed through.
    conn.ConnectionString =
        QStringLiteral("Data Source=127.0.0.1;Port=%1;User ID=scrivora;Password=wrong-secret-77")
            .arg(server.port);
    // FAIL() is needed because an open that succeeds would otherwise skip the checks in the
    // handler.
    try {
        conn.Open();
        FAIL() << "opened";
    } catch (const TSqlError& e) {
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_FALSE(e.message().contains(QStringLiteral("wrong-secret-77")));
    }
    EXPECT_FALSE(conn.Connected());
}

TEST(SqlConnection, OracleSessionRunsOverOdbc) {
    TTestServer& server = TTestServer::Instance(QStringLiteral("sqlaccess"));
    TOracleSession session(QStringLiteral("dm.session"));
    session.LogonUsername = server.user;
    session.LogonPassword = server.password;
    // The database field carries an ODBC driver clause here, so the session is tried on the test
    // server and needs no Oracle one.
    session.LogonDatabase = QStringLiteral("DRIVER={MariaDB};SERVER=127.0.0.1;PORT=%1").arg(server.port);
    session.LogOn();
    auto r = session.Execute(QStringLiteral("select 'ok' as v"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    r.result->First();
    EXPECT_EQ(r.result->Field(0)->AsString(), "ok");
}

TEST(SqlConnection, NativeRowsReadDatesTimesAndLargeNumbers) {
    TTestServer& server = TTestServer::Instance(QStringLiteral("sqlaccess"));
    TADOConnection conn(QStringLiteral("dm.adomysql"), skMySql);
    conn.ConnectionString = server.mysqlString();
    conn.Open();
    // One row of literals needs no table, and the casts fix the column types that the driver
    // reports.
    auto r = conn.Execute(QStringLiteral(
        "select cast('2024-02-29 13:14:15.250' as datetime(3)) as ts, cast('08:09:10' as time) as tm, "
        "cast(9223372036854775807 as unsigned) as big, cast(-5 as signed) as neg, 1.5e300 as f, "
        "cast('0000-00-00' as date) as zero, 'ä中' as t"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    r.result->First();
    const auto field = [&](int i) { return r.result->Field(i); };
    EXPECT_EQ(field(0)->DataType(), dataset::ftDateTime);
    // The quarter second does not show in the text form.
    EXPECT_EQ(field(0)->AsString(), "2024-02-29 13:14:15");
    EXPECT_EQ(field(1)->AsString(), "08:09:10");
    // The value would fit a signed 64-bit number, but the column's unsigned type decides, not the
    // value.
    EXPECT_EQ(field(2)->DataType(), dataset::ftFMTBcd);
    EXPECT_EQ(field(2)->AsString(), "9223372036854775807");
    EXPECT_EQ(field(3)->AsInteger(), -5);
    EXPECT_DOUBLE_EQ(field(4)->AsFloat(), 1.5e300);
    EXPECT_TRUE(field(5)->IsNull());  // the zero date is no day
    // The expected bytes come from the encoder itself, so the fetched text must agree with it for
    // Latin and Chinese letters mixed.
    EXPECT_EQ(field(6)->AsString(), ui::Text936::encode(QStringLiteral("ä中")));
}
