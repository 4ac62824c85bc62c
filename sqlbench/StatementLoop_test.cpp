/*
 * Runs the statement loop against a MySQL test server without a window. The fixture opens the
 * connection itself, since the loop expects an open one, and its hooks collect log entries and
 * results in two lists that the tests compare.
 */
#include "sqlbench/StatementLoop.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <thread>

#include "platform/sqlaccess/SqlConnection.h"
#include "platform/sqlaccess/TestServer.h"

using namespace sqlaccess;
using sqlaccess::testing::TTestServer;

namespace {

class StatementLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server = &TTestServer::Instance(QStringLiteral("sqlbench"));
        conn.ConnectionString = server->mysqlString();
        conn.Open();
        // The running hook stays unset, so these tests also cover a loop without a status display.
        hooks.log = [this](const QString& entry) { history << entry; };
        hooks.addResult = [this](std::unique_ptr<TSqlResultDataSet> r) { results.push_back(std::move(r)); };
    }
    void run(const QString& text) { RunStatementLoop(conn, skMySql, text, hooks); }

    TTestServer* server = nullptr;
    TADOConnection conn{QStringLiteral("dm.adomysql"), skMySql};
    TStatementLoopHooks hooks;
    QStringList history;
    std::vector<std::unique_ptr<TSqlResultDataSet>> results;
};

}  // namespace

TEST_F(StatementLoopTest, QueriesErrorsAndBlankPieces) {
    // The quoted semicolon must not split the second statement, and the piece between the two
    // semicolons is blank and must vanish. Of the rest only two selects return rows, hence two
    // results.
    run(
        QStringLiteral("select 1 as a; \n select 'x;y' as b;\n \n;select * from no_such_table;"
                       "create or replace table t_loop (i int);insert into t_loop values (1);"
                       "select * from t_loop where i = 0;"));
    ASSERT_EQ(results.size(), 2u);
    results[1]->First();
    EXPECT_EQ(results[1]->Field(0)->AsString(), "x;y");
    ASSERT_GE(history.size(), 3);
    EXPECT_EQ(history[0], QStringLiteral("select 1 as a;"));
    // An entry keeps its leading blank and line break; unlike the workbench tests, this list holds
    // whole entries.
    EXPECT_EQ(history[1], QStringLiteral(" \n select 'x;y' as b;"));
    EXPECT_EQ(history[2], QStringLiteral("select * from no_such_table;"));
    ASSERT_GE(history.size(), 5);
    EXPECT_TRUE(history[3].startsWith(QStringLiteral("--"))) << history[3].toStdString();
    EXPECT_TRUE(history[3].contains(QStringLiteral("no_such_table")));
    EXPECT_EQ(history[4], QStringLiteral("select * from no_such_table"));
    // DDL and INSERT are no errors; the empty result leaves nothing but its statement.
    EXPECT_EQ(history.mid(5),
              (QStringList{"create or replace table t_loop (i int);", "insert into t_loop values (1);",
                           "select * from t_loop where i = 0;"}));
}

TEST_F(StatementLoopTest, DelimiterAndAStoredProcedure) {
    // The procedure body contains semicolons, so it must stay whole until the other delimiter.
    // Were it split, the pieces would fail and leave "--" entries.
    run(QStringLiteral(
        "drop procedure if exists p_two;\nDELIMITER //\ncreate procedure p_two() begin select 1 as one; "
        "select 2 as two; end//\nDELIMITER ;\ncall p_two();\nselect 3 as three;"));
    for (const QString& line : history)
        EXPECT_FALSE(line.startsWith(QStringLiteral("--"))) << line.toStdString();
    // The call yields two row sets but only its first, "one", is handed on; the other result is
    // the last select.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]->Field(0)->FieldName(), "one");
    EXPECT_EQ(results[1]->Field(0)->FieldName(), "three");
}

TEST_F(StatementLoopTest, ACancelledStatementIsLoggedLikeAFailedOneAndEndsTheLoop) {
    // Cancels from a second thread, because run blocks this one.
    std::thread canceller([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        conn.Cancel();
    });
    QElapsedTimer timer;
    timer.start();
    run(QStringLiteral("SELECT SLEEP(30); select 1"));
    // Joined before the first ASSERT: a failing ASSERT returns at once, and destroying a joinable
    // thread ends the program.
    canceller.join();
    EXPECT_LT(timer.elapsed(), 1300);
    ASSERT_EQ(history.size(), 3);
    EXPECT_EQ(history[0], QStringLiteral("SELECT SLEEP(30);"));
    EXPECT_TRUE(history[1].startsWith(QStringLiteral("--")));
    EXPECT_EQ(history[2], QStringLiteral("SELECT SLEEP(30)"));
    EXPECT_TRUE(results.empty());
}
