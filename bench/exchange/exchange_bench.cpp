// The document exchange and the attachments on large data, each against cp of the same
// bytes:
//  - bulk export and import of a 10,000-node notebook with three filled columns (the
//    program's own window, never shown), with the progress bar's repaints per second;
//  - a 200 MB attachment imported into the store and written out again, with the peak
//    resident memory above the process's size before the step.
// Prints one line per figure; run by hand: build/bench/exchange_bench
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppPrompts.h"
#include "app/TfrmMain.h"
#include "attachments/AttachmentTable.h"
#include "bench/BenchSupport.h"
#include "bench/LargeNotebook.h"
#include "datamodule/NotebookSchema.h"
#include "datamodule/StoredDocument.h"
#include "datamodule/Tdm.h"
#include "engine/TomeTable.h"
#include "exchange/BulkExchange.h"
#include "platform/richedit/RVStream.h"
#include "platform/ui/ProgramFolder.h"
#include "platform/ui/ScriptedPrompts.h"
#include "platform/ui/Text936.h"
#include "tools/scrivora-notebook/NotebookMaker.h"

namespace {

constexpr int kDocumentBytes = 4 * 1024;
constexpr qint64 kAttachmentBytes = 200LL * 1000 * 1000;

QByteArray document(int seed) {
    TRVStyle sheet;
    RVDocModel doc;
    QByteArray native;
    for (int i = 0; native.size() < kDocumentBytes; ++i) {
        RVParagraph p;
        p.items.push_back(
            RVItem::makeText(QStringLiteral("%1 第%2段：SELECT name, total FROM orders WHERE id = %3;")
                                 .arg(seed)
                                 .arg(i)
                                 .arg(i * 7),
                             i % 10 == 0 ? 1 : 0));
        doc.addParagraph(p);
        native = RVStream::write(sheet, doc);
    }
    return notebook::StoredDocument::encode(native);
}

// Resets the peak resident size the kernel reports as VmHWM.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Each step starts with no dirty pages of an earlier one left to write back, so that no
// step pays for the one before it.
double seconds(const std::function<void()>& step) {
    ::sync();
    QElapsedTimer t;
    t.start();
    step();
    return t.nsecsElapsed() / 1e9;
}

// Processor time (user and system) of this process, or of its finished children; on a
// busy machine it varies less than the elapsed time.
double cpuSeconds(int who = RUSAGE_SELF) {
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double cp(const QString& from, const QString& to) {
    return seconds([&] {
        const std::string command = "cp -r '" + from.toStdString() + "' '" + to.toStdString() + "'";
        if (std::system(command.c_str()) != 0)
            std::abort();
    });
}

// Times of the progress bar's paints while a step runs.
class PaintLog : public QObject {
  public:
    std::vector<qint64> at;
    QElapsedTimer clock;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            at.push_back(clock.nsecsElapsed());
        return false;
    }
    void report(const char* what, double total) const {
        qint64 gap = 0;
        for (size_t i = 1; i < at.size(); ++i)
            gap = std::max(gap, at[i] - at[i - 1]);
        std::printf("%s: %zu repaints, %.1f per second, longest gap %.0f ms\n", what, at.size(),
                    double(at.size()) / total, gap / 1e6);
    }
};

void fill(const QString& file) {
    const std::string docs[] = {document(1).toStdString(), document(2).toStdString(),
                                document(3).toStdString()};
    bench::FillLargeTree(file, docs);
}

void bulk(const QString& folder) {
    notebook_maker::NotebookOptions options;
    options.exportFolder = folder + "export";
    notebook_maker::MakeNotebook(folder + "large.mdb", options);
    fill(folder + "large.mdb");
    Tdm dm;
    TfrmMain window(dm);
    // Shown, as the user sees it (a hidden progress bar is never painted); on its first
    // show the window opens the program folder's default notebook.
    {
        QFile ini(folder + QString::fromUtf8(notebook::schema::kDefaultDatabaseFile));
        ini.open(QIODevice::WriteOnly);
        ini.write("large.mdb\r\n");
    }
    window.show();
    QTest::qWaitForWindowExposed(&window);
    QCoreApplication::processEvents();
    TBulkExchange& x = window.bulkExchange();
    QDir().mkpath(folder + "export");

    PaintLog log;
    window.pb1->installEventFilter(&log);
    log.clock.start();
    int files = 0;
    double cpu = cpuSeconds();
    const double exportTime = seconds([&] { files = x.ExportTo(folder + "export/"); });
    const double exportCpu = cpuSeconds() - cpu;
    log.report("export progress", exportTime);
    qint64 bytes = 0;
    for (const QFileInfo& f : QDir(folder + "export").entryInfoList(QDir::Files))
        bytes += f.size();
    cpu = cpuSeconds(RUSAGE_CHILDREN);
    const double cpTime = cp(folder + "export", folder + "copy");
    const double cpCpu = cpuSeconds(RUSAGE_CHILDREN) - cpu;
    std::printf(
        "bulk export: %d nodes, %d files, %.1f MB in %.2f s (cpu %.2f s); cp -r of the same folder %.2f s "
        "(cpu %.2f s); ratio %.2f\n",
        dm.ttTree.RecordCount(), files, bytes / 1e6, exportTime, exportCpu, cpTime, cpCpu,
        exportTime / cpTime);

    log.at.clear();
    log.clock.restart();
    int stored = 0;
    double treeTime = 0;
    cpu = cpuSeconds();
    const double importTime = seconds([&] {
        QElapsedTimer tree;
        tree.start();
        x.ImportTree(folder + "export/");
        treeTime = tree.nsecsElapsed() / 1e9;
        stored = x.ImportDocuments(folder + "export/");
    });
    const double importCpu = cpuSeconds() - cpu;
    log.report("import progress", importTime);
    cpu = cpuSeconds(RUSAGE_CHILDREN);
    const double cpTime2 = cp(folder + "export", folder + "copy2");
    const double cpCpu2 = cpuSeconds(RUSAGE_CHILDREN) - cpu;
    std::printf(
        "bulk import: %d nodes, %d documents in %.2f s (cpu %.2f s, the tree %.2f s); cp -r of the same "
        "folder %.2f s (cpu %.2f s); ratio %.2f\n",
        dm.ttTree.RecordCount(), stored, importTime, importCpu, treeTime, cpTime2, cpCpu2,
        importTime / cpTime2);
}

void attachment(const QString& folder) {
    notebook_maker::NotebookOptions options;
    notebook_maker::MakeNotebook(folder + "att.mdb", options);
    const QString big = folder + "big.bin";
    {
        QFile f(big);
        f.open(QIODevice::WriteOnly);
        QByteArray chunk(1 << 20, '\0');
        for (qint64 written = 0; written < kAttachmentBytes; written += chunk.size()) {
            for (qsizetype i = 0; i < chunk.size(); ++i)
                chunk[i] = char((written + i) * 2654435761u >> 13);
            f.write(chunk.constData(), std::min<qint64>(chunk.size(), kAttachmentBytes - written));
        }
    }
    tome::TTomeTable fuj;
    fuj.SetDatabaseName(Tdm::LocalPath(Tdm::AttachmentStorePath(folder + "att.mdb")));
    fuj.SetTableName("g_fuj");
    TAttachmentTable table(fuj);
    fuj.Open();
    fuj.Close();

    const double idle = bench::StatusBytes("VmRSS:");
    resetPeak();
    const double in = seconds([&] { table.Import({1, "node", "other"}, big); });
    const double inPeak = bench::StatusBytes("VmHWM:");
    fuj.Close();
    const double idle2 = bench::StatusBytes("VmRSS:");
    resetPeak();
    const double out = seconds([&] { table.WriteToFile(table.List({}).front().autoid, folder + "out.bin"); });
    const double outPeak = bench::StatusBytes("VmHWM:");
    const double cpTime = cp(big, folder + "big_copy.bin");
    std::printf("attachment import: %.0f MB in %.2f s, cp %.2f s, ratio %.2f, peak %.0f MiB above %.0f MiB\n",
                kAttachmentBytes / 1e6, in, cpTime, in / cpTime, (inPeak - idle) / (1 << 20),
                idle / (1 << 20));
    std::printf("attachment export: %.0f MB in %.2f s, cp %.2f s, ratio %.2f, peak %.0f MiB above %.0f MiB\n",
                kAttachmentBytes / 1e6, out, cpTime, out / cpTime, (outPeak - idle2) / (1 << 20),
                idle2 / (1 << 20));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::ScriptedPrompts prompts(
        [](const QString& m) { std::fprintf(stderr, "%s\n", m.toUtf8().constData()); });
    ui::ScopedPrompts scoped(prompts);
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    ui::ProgramFolder::setPath(folder);
    notebook_maker::WritePlaceholder(folder + "data.lic");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool onlyAttachment = argc > 1 && std::string(argv[1]) == "attachment";
    const bool onlyBulk = argc > 1 && std::string(argv[1]) == "bulk";
    if (!onlyAttachment)
        bulk(folder);
    if (!onlyBulk)
        attachment(folder);
    return 0;
}
