/*
 * Drives the workbench through a test window against a MySQL test server, with dialogs answered by
 * a script and the connection editor replaced by a hook. A test usually stores a connection string
 * under setting 50, puts text into the SQL editor and calls Run, then compares tab captions,
 * history lines, clipboard or written files. The fixture's edited and editAnswer carry the
 * editor's side of that exchange: what was offered, and what comes back.
 */
#include "sqlbench/SqlWorkbench.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "datamodule/HistoryMemo.h"
#include "datamodule/Settings.h"
#include "datamodule/StatusPanels.h"
#include "datamodule/Tdm.h"
#include "platform/codeedit/TSynEdit.h"
#include "platform/dbgrid/ResultGrid.h"
#include "platform/richedit/RichViewEdit.h"
#include "platform/sqlaccess/SqlConnection.h"
#include "platform/sqlaccess/SqlError.h"
#include "platform/sqlaccess/TestServer.h"
#include "platform/ui/ScriptedPrompts.h"
#include "sqlbench/ResultTab.h"
#include "sqlbench/WorkbenchWindow.h"

using namespace sqlaccess;
using sqlaccess::testing::TTestServer;

namespace {

class SqlWorkbenchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server = &TTestServer::Instance(QStringLiteral("sqlbench"));
        // Stands in for the connection editor. It records the string offered, then either cancels
        // or hands back editAnswer, so a test can tell how often the editor opened and with what.
        bench->connections.OnEditConnectionString = [this](TADOConnection&, QString& text) {
            edited << text;
            // The test is for null, not for empty: an empty but non-null answer would count as a
            // confirmed edit.
            if (editAnswer.isNull())
                return false;
            text = editAnswer;
            return true;
        };
    }
    // Splits by line, not by entry, so a history entry that spans two lines gives two items.
    QStringList history() const { return meminfo.toPlainText().split(QLatin1Char('\n')); }
    QStringList captions() const {
        QStringList list;
        for (int i = 0; i < pgcData.count(); ++i)
            list << pgcData.tabText(i);
        return list;
    }

    TTestServer* server = nullptr;
    // What the scripted prompts complain about becomes a test failure through this callback.
    ui::ScriptedPrompts prompts{[](const QString& m) { ADD_FAILURE() << m.toStdString(); }};
    ui::ScopedPrompts scoped{prompts};
    QTemporaryDir dir;
    // Takes the path of dir, so it must be declared after it. In reverse order the window is
    // destroyed before the directory is removed. The references below bind to its members and need
    // it to exist first.
    TWorkbenchWindow win{dir.path()};
    const QString& notebook = win.notebook;
    Tdm& dm = win.dm;
    TSettings& settings = win.settings;
    QTabWidget &pgc2 = win.pgc2, &pgcData = win.pgcData;
    TSynEdit& sql = win.sql;
    THistoryMemo& meminfo = win.meminfo;
    int& height = win.height;
    std::unique_ptr<TSqlWorkbench>& bench = win.bench;
    QStringList edited;
    QString editAnswer;  // null: the editor is cancelled
};

}  // namespace

TEST_F(SqlWorkbenchTest, FirstF5WithEmptyKeyShowsTheEmptyEditorAndRunsNothing) {
    sql.setText(QStringLiteral("select 1"));
    bench->Run(skSqlServer);
    // One item that is a null string: the editor opened exactly once and was offered no text. An
    // editor that never opened would give an empty list.
    EXPECT_EQ(edited, QStringList{QString()});
    EXPECT_FALSE(dm.adomssql->Connected());
    EXPECT_TRUE(meminfo.toPlainText().isEmpty());
    EXPECT_EQ(bench->ResultCount(), 0);
    EXPECT_EQ(bench->connections.lastSqlKind, skNone);
    EXPECT_EQ(height, 200);
    // The mark ▲ stands on the current tab, here the history, which is the sole tab when nothing
    // has run.
    EXPECT_EQ(captions(), QStringList{"历史信息▲"});
}

TEST_F(SqlWorkbenchTest, F4RunsIntoTabsAndTheSecondRunReopensWithoutTheEditor) {
    settings.WriteSetting(50, server->mysqlString());
    // Four statements and one blank piece: two return a row, one fails, and the last succeeds
    // without rows. Hence two result tabs, while the history gets lines from all four.
    sql.setText(QStringLiteral(
        "select 1 as a; select '中文' as b;\n\n;select * from no_such_t; select 1 from dual where 1=0;"));
    bench->Run(skMySql);
    // Cancelling the editor over a stored string still connects with it.
    EXPECT_EQ(edited, QStringList{server->mysqlString()});
    ASSERT_EQ(bench->ResultCount(), 2);
    // After the run the first result is current and carries the mark; the history caption has lost
    // it.
    EXPECT_EQ(captions(), (QStringList{"历史信息", "结果1▲", "结果2"}));
    EXPECT_EQ(pgcData.currentIndex(), 1);
    const QStringList h = history();
    // Six lines: one for each of the two good selects, three for the failing one (statement,
    // error, statement again) and one for the select without rows. The blank piece leaves none.
    ASSERT_EQ(h.size(), 6);
    EXPECT_EQ(h[0], QStringLiteral("select 1 as a;"));
    // The space after the previous semicolon stays, because a piece is logged untrimmed.
    EXPECT_EQ(h[1], QStringLiteral(" select '中文' as b;"));
    EXPECT_EQ(h[2], QStringLiteral("select * from no_such_t;"));
    EXPECT_TRUE(h[3].startsWith(QStringLiteral("--")));
    // The repeat after an error has no semicolon, unlike the first entry of the same statement.
    EXPECT_EQ(h[4], QStringLiteral("select * from no_such_t"));
    EXPECT_EQ(h[5], QStringLiteral(" select 1 from dual where 1=0;"));
    EXPECT_EQ(bench->connections.lastSqlKind, skMySql);
    EXPECT_EQ(settings.ReadSetting(50), server->mysqlString());
    // The password of the stored string is neither in the notebook's bytes nor in the history.
    dm.ttINI.Close();
    // The raw file is read because ReadSetting returns the full string and so cannot show what is
    // stored on disk.
    QFile file(notebook);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(server->password.toUtf8()));
    EXPECT_FALSE(meminfo.toPlainText().contains(server->password));

    // A double-click copies every row of the grid.
    TResultTab* second = bench->ResultTab(1);
    bench->sql_copyClick(second->grid());
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("中文")));

    // Changing the page by hand moves the mark too, without a run.
    pgcData.setCurrentIndex(0);
    EXPECT_EQ(captions(), (QStringList{"历史信息▲", "结果1", "结果2"}));

    sql.setText(QStringLiteral("select 2 as c"));
    bench->Run(skMySql);
    EXPECT_EQ(edited.size(), 1);  // no editor the second time
    // The second run replaces the earlier result tabs: two before, one now.
    ASSERT_EQ(bench->ResultCount(), 1);
    EXPECT_EQ(history().last(), QStringLiteral("select 2 as c;"));
}

TEST_F(SqlWorkbenchTest, AFailingConnectionStopsTheRunAndKeepsTheKey) {
    settings.WriteSetting(50, QStringLiteral("kept"));
    // The editor answers with a login that the server must refuse, while the stored setting holds
    // another text.
    editAnswer =
        QStringLiteral("Data Source=127.0.0.1;Port=%1;User ID=nobody;Password=bad-pw-42").arg(server->port);
    sql.setText(QStringLiteral("select 1"));
    try {
        bench->Run(skMySql);
        FAIL() << "no error";
    } catch (const TSqlError& e) {
        // The error may reach the screen, so it must not repeat the password that was typed.
        EXPECT_FALSE(e.message().contains(QStringLiteral("bad-pw-42")));
    }
    // The edited string must not replace the stored one when the connection fails. The busy state
    // checked below must also end when Run leaves by exception, or later runs would find the
    // workbench occupied.
    EXPECT_EQ(settings.ReadSetting(50), QStringLiteral("kept"));
    EXPECT_TRUE(meminfo.toPlainText().isEmpty());
    EXPECT_FALSE(bench->Busy());
}

TEST_F(SqlWorkbenchTest, ExportsOfAResultTab) {
    settings.WriteSetting(50, server->mysqlString());
    sql.setText(QStringLiteral("select 7 as n, 'x' as s"));
    bench->Run(skMySql);
    ASSERT_EQ(bench->ResultCount(), 1);
    const QString xls = dir.filePath(QStringLiteral("out"));
    // Answers are used in order: first the file name, then No to the question about opening the
    // file.
    prompts.answerFile(xls).answerNo();
    bench->ExportExcel(bench->ResultTab(0)->grid());
    // The chosen name "out" has no suffix, so the writer adds one.
    EXPECT_TRUE(QFile::exists(xls + QStringLiteral(".xls")));
    EXPECT_EQ(prompts.asked().back().text, QString::fromUtf8(TSqlWorkbench::kOpenQuestion));
    EXPECT_EQ(dm.sd.filter, QStringLiteral("Excel文档|*.xls"));

    prompts.answerFile(dir.filePath(QStringLiteral("script.sql"))).answerNo();
    bench->ExportSql(bench->ResultTab(0)->grid());
    QFile script(dir.filePath(QStringLiteral("script.sql.sql")));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(script.readAll());
    // The number is written bare and the text in quotes.
    EXPECT_TRUE(text.contains(QStringLiteral("VALUES (7, 'x');"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("COMMIT WORK;\n")));

    // From the history memo the worksheet command saves the history as text.
    prompts.answerFile(dir.filePath(QStringLiteral("history.sql")));
    // The memo lies in no result tab, which sends the command to SaveHistory. One answer is enough
    // here, since that path asks no question afterwards.
    bench->ExportExcel(&meminfo);
    QFile saved(dir.filePath(QStringLiteral("history.sql")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(saved.readAll()).startsWith(QStringLiteral("select 7 as n, 'x' as s;")));
}

TEST_F(SqlWorkbenchTest, CtrlCCopiesTheSelectionAsRichText) {
    sql.setText(QStringLiteral("select 1"));
    sql.selectAll();
    // A release alone is sent, without a press, so the rich copy has to happen on key release.
    QTest::keyRelease(&sql, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("select 1"));
    EXPECT_TRUE(data->data(QStringLiteral("text/rtf")).startsWith("{\\rtf"));
    // The selection is still in place from selectAll, so the cut empties the whole editor.
    QTest::keyRelease(&sql, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(sql.text().isEmpty());
}

TEST_F(SqlWorkbenchTest, EscCancelsTheRunningStatementWhileTheWindowResponds) {
    settings.WriteSetting(50, server->mysqlString());
    sql.setText(QStringLiteral("SELECT SLEEP(30); select 1 as after"));
    int ticks = 0;
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, [&] { ++ticks; });
    repaint.start(20);
    // Must be scheduled before Run, which does not return until the statement has ended. The key
    // arrives only if events are still handled meanwhile.
    QTimer::singleShot(300, &sql, [this] { QTest::keyClick(&sql, Qt::Key_Escape); });
    QElapsedTimer timer;
    timer.start();
    bench->Run(skMySql);
    // 300 ms until Esc plus one second for the cancel to take effect, far below the 30 seconds of
    // the sleep.
    EXPECT_LT(timer.elapsed(), 1300);
    // At 20 ms a tick about 15 fit into the 300 ms before Esc; more than 5 leaves room for a slow
    // machine.
    EXPECT_GT(ticks, 5);  // the window's events went on during the statement
    // The error text comes from the server, so the second line is compared with itself here and
    // checked for its prefix below. The list also shows that the second select never started.
    EXPECT_EQ(history(), (QStringList{"SELECT SLEEP(30);", history().value(1), "SELECT SLEEP(30)"}));
    EXPECT_TRUE(history().value(1).startsWith(QStringLiteral("--")));
    EXPECT_EQ(bench->ResultCount(), 0);
    EXPECT_FALSE(bench->Busy());
}
