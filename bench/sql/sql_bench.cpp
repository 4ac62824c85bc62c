// The SQL workbench against a private MariaDB server, side by side with the server's own
// client: a 100,000-row, 10-column result fetched and shown in its tab (F4) against
// `mariadb --batch -e ... > /dev/null` over the same TCP port, the copy of every row to
// the clipboard, and the worksheet of 65,535 rows against a sequential write of the same
// bytes. Each figure is the median of several runs; ratios are printed at the end.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "datamodule/Tdm.h"
#include "platform/dbgrid/ResultGrid.h"
#include "platform/sqlaccess/SqlConnection.h"
#include "platform/ui/ScriptedPrompts.h"
#include "sqlbench/ResultTab.h"
#include "sqlbench/TDS2Excel.h"
#include "sqlbench/WorkbenchWindow.h"

namespace {

constexpr int kRows = 100000;
constexpr int kRuns = 5;
const char* kQuery = "select * from bench_t order by id";

[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "sql_bench: %s\n", message.toUtf8().constData());
    std::exit(1);
}

// Median of kRuns timings of `step` in seconds; `prepare` runs untimed before each.
double median(const std::function<void()>& step, const std::function<void()>& prepare = {}) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    std::sort(times.begin(), times.end());
    return times[kRuns / 2];
}

// The private server of scripts/mariadb-fixture.sh, stopped when the benchmark ends.
struct Server {
    QString info, socket;
    int port = 0;
    explicit Server(const QString& infoFile) : info(infoFile) {
        if (QProcess::execute(script(), {QStringLiteral("start"), info}) != 0)
            fail(QStringLiteral("the MariaDB server did not start"));
        QFile file(info);
        file.open(QIODevice::ReadOnly);
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("SOCKET=")))
                socket = line.mid(7);
            if (line.startsWith(QLatin1String("PORT=")))
                port = line.mid(5).toInt();
        }
    }
    ~Server() { QProcess::execute(script(), {QStringLiteral("stop"), info}); }
    static QString script() { return QStringLiteral(SCRIVORA_SOURCE_DIR "/scripts/mariadb-fixture.sh"); }
    QString connectionString() const {
        return QStringLiteral(
                   "Provider=MySQLProv;Data Source=127.0.0.1;Port=%1;User ID=scrivora;Password=scrivora-test;"
                   "Initial Catalog=scrivora_test")
            .arg(port);
    }
};

// 100,000 rows of ten columns: integers, texts (some Chinese), a double, a decimal, a date,
// a date and time, and a column null in every third row.
void fill(const Server& server) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("bench-root"));
    db.setUserName(QStringLiteral("root"));
    db.setDatabaseName(QStringLiteral("scrivora_test"));
    db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + server.socket);
    if (!db.open())
        fail(db.lastError().text());
    QSqlQuery q(db);
    for (const char* sql :
         {"create table bench_t (id int primary key, qty int, name varchar(40), note varchar(60), "
          "price double, amount decimal(12,2), day date, stamp datetime, code char(8), maybe int)",
          "insert into bench_t select seq, seq * 7 % 100003, concat('客户 ', seq), "
          "concat('note of row ', seq, ' with some words'), seq / 3.0, seq % 10000 + 0.25, "
          "date_add('2020-01-01', interval seq % 2000 day), "
          "date_add('2020-01-01 08:00:00', interval seq minute), lpad(seq % 1000, 8, 'x'), "
          "if(seq % 3 = 0, null, seq) from seq_1_to_100000"})
        if (!q.exec(QString::fromUtf8(sql)))
            fail(q.lastError().text());
}

// The server's own client over the same port, its output thrown away; also the size of
// the result's text.
double clientRun(const Server& server, qint64& textBytes) {
    auto run = [&](bool keep) {
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MYSQL_PWD"), QStringLiteral("scrivora-test"));
        client.setProcessEnvironment(env);
        if (!keep)
            client.setStandardOutputFile(QProcess::nullDevice());
        client.start(QStringLiteral("mariadb"),
                     {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"),
                      QStringLiteral("-h127.0.0.1"), QStringLiteral("-P%1").arg(server.port),
                      QStringLiteral("-uscrivora"), QStringLiteral("scrivora_test"),
                      QStringLiteral("--batch"), QStringLiteral("-e"), QString::fromUtf8(kQuery)});
        if (!client.waitForFinished(120000) || client.exitCode() != 0)
            fail(QStringLiteral("mariadb failed: ") + QString::fromUtf8(client.readAllStandardError()));
        if (keep)
            textBytes = client.readAllStandardOutput().size();
    };
    run(true);
    return median([&] { run(false); });
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    QApplication app(argc, argv);
    ui::ScriptedPrompts prompts(
        [](const QString& m) { std::fprintf(stderr, "%s\n", m.toUtf8().constData()); });
    ui::ScopedPrompts scoped(prompts);

    Server server(dir.filePath(QStringLiteral("mariadb.info")));
    fill(server);

    TWorkbenchWindow win(dir.path());
    win.settings.WriteSetting(50, server.connectionString());
    win.window.resize(1024, 768);
    win.window.show();
    win.height = 200;
    TSqlWorkbench& bench = *win.bench;
    bench.connections.OnEditConnectionString = [](sqlaccess::TADOConnection&, QString&) { return false; };

    qint64 textBytes = 0;
    const double client = clientRun(server, textBytes);

    // F4: the run sequence, then the events that paint the new tab.
    auto f4 = [&](const QString& text) {
        win.sql.setText(text);
        bench.Run(sqlaccess::skMySql);
        QApplication::processEvents();
    };
    f4(QString::fromUtf8(kQuery));  // first run: connects
    const double shown = median([&] { f4(QString::fromUtf8(kQuery)); });
    if (bench.ResultCount() != 1 || bench.ResultTab(0)->result().Rows() != kRows)
        fail(QStringLiteral("the result tab does not hold %1 rows").arg(kRows));
    const size_t memory = bench.ResultTab(0)->result().MemoryUsed();
    // Its parts: the statement with every row fetched, and the tab made and painted.
    const double fetched = median([&] { win.dm.adomysql->Execute(QString::fromUtf8(kQuery)); });
    const double painted = median([&] {
        auto result = win.dm.adomysql->Execute(QString::fromUtf8(kQuery));
        TResultTab tab(std::move(result.result));
        tab.resize(1000, 200);
        tab.show();
        QApplication::processEvents();
    });
    const double copied = median([&] { bench.sql_copyClick(bench.ResultTab(0)->grid()); });

    // The worksheet of 65,535 rows: the header and 65,534 records.
    f4(QStringLiteral("select * from bench_t order by id limit 65534"));
    const QString xls = dir.filePath(QStringLiteral("result.xls"));
    const QString plain = dir.filePath(QStringLiteral("plain.bin"));
    const double sheet = median([&] { TDS2Excel(bench.ResultTab(0)->result()).WriteFile(xls, true); },
                                [&] { QFile::remove(xls); });
    QFile written(xls);
    written.open(QIODevice::ReadOnly);
    const QByteArray bytes = written.readAll();
    const double sequential = median(
        [&] {
            QFile out(plain);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
                fail(QStringLiteral("cannot write ") + plain);
        },
        [&] { QFile::remove(plain); });

    std::printf("result of %d rows x 10 columns, %.1f MB as the client's text\n", kRows,
                double(textBytes) / 1e6);
    std::printf("mariadb --batch -e ... > /dev/null: %.3f s\n", client);
    std::printf("F4, fetched and shown in its tab:  %.3f s, ratio %.2f\n", shown, shown / client);
    std::printf("  of it the statement with every row fetched %.3f s; fetched, tabbed and painted %.3f s\n",
                fetched, painted);
    std::printf("copy of every row to the clipboard: %.3f s, ratio %.2f\n", copied, copied / client);
    std::printf("result held in %.1f MB, %.2f x its text\n", double(memory) / 1e6,
                double(memory) / double(textBytes));
    std::printf(
        "worksheet of 65,535 rows (%.1f MB): %.3f s; sequential write of the same bytes %.3f s, "
        "ratio %.2f\n",
        double(bytes.size()) / 1e6, sheet, sequential, sheet / sequential);
    return 0;
}
