// The document exchange and the attachments on large data, each against cp of the same
// bytes:
//  - bulk export and import of a 10,000-node notebook with three filled columns (the
//    program's own window, never shown), with the progress bar's repaints per second;
//  - a 200 MB attachment imported into the store and written out again, with the peak
//    resident memory above the process's size before the step, for a store that keeps
//    blobs as they are, one that compresses, one that encrypts and one that does both.
// Prints one line per figure; run by hand: build/bench/exchange_bench [bulk | attachment |
// plain | compressed | encrypted | compressed+encrypted]
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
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
#include "engine/TomePasswordPrompt.h"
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

// The attachment file, written once: pseudo-random bytes that deflate well, or bytes that
// do not deflate at all (as a compressed archive or a picture).
QString bigFile(const QString& folder, bool random) {
    const QString big = folder + (random ? "random.bin" : "big.bin");
    if (QFileInfo::exists(big))
        return big;
    QFile f(big);
    f.open(QIODevice::WriteOnly);
    QByteArray chunk(1 << 20, '\0');
    uint64_t state = 88172645463325252ull;
    for (qint64 written = 0; written < kAttachmentBytes; written += chunk.size()) {
        for (qsizetype i = 0; i < chunk.size(); ++i) {
            state ^= state << 13, state ^= state >> 7, state ^= state << 17;
            chunk[i] = random ? char(state >> 56) : char((written + i) * 2654435761u >> 13);
        }
        f.write(chunk.constData(), std::min<qint64>(chunk.size(), kAttachmentBytes - written));
    }
    return big;
}

// The store kinds a user can have: as the maker writes them for a plain, a compressed,
// an encrypted and a compressed and encrypted notebook.
// "random": the attachment does not deflate.
struct StoreKind {
    const char* name;
    bool compress;
    const char* password;
    bool random;
};
constexpr StoreKind kStoreKinds[] = {
    {"plain", false, "", false},           {"compressed", true, "", false},
    {"encrypted", false, "pw", false},     {"compressed+encrypted", true, "pw", false},
    {"compressed-random", true, "", true}, {"compressed+encrypted-random", true, "pw", true}};

void attachment(const QString& folder, const StoreKind& kind) {
    const QString notebook = folder + "att_" + QString::number(&kind - kStoreKinds) + ".mdb";
    notebook_maker::NotebookOptions options;
    options.compress = kind.compress;
    options.password = QString::fromLatin1(kind.password);
    notebook_maker::MakeNotebook(notebook, options);
    const QString big = bigFile(folder, kind.random);
    const QString out = folder + "out.bin";
    tome::SetPasswordPrompt([&kind](const std::string&, std::string& password) {
        password = kind.password;
        return true;
    });
    {
        tome::TTomeTable fuj;
        fuj.SetDatabaseName(Tdm::LocalPath(Tdm::AttachmentStorePath(notebook)));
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
        const double outTime = seconds([&] { table.WriteToFile(table.List({}).front().autoid, out); });
        const double outPeak = bench::StatusBytes("VmHWM:");
        const double cpTime = cp(big, folder + "big_copy.bin");
        const qint64 stored = QFileInfo(Tdm::AttachmentStorePath(notebook)).size();
        std::printf(
            "%s store, attachment import: %.0f MB (store %.0f MB) in %.2f s, cp %.2f s, ratio %.2f, "
            "peak %.0f MiB above %.0f MiB\n",
            kind.name, kAttachmentBytes / 1e6, stored / 1e6, in, cpTime, in / cpTime,
            (inPeak - idle) / (1 << 20), idle / (1 << 20));
        std::printf(
            "%s store, attachment export: %.0f MB in %.2f s, cp %.2f s, ratio %.2f, peak %.0f MiB "
            "above %.0f MiB\n",
            kind.name, kAttachmentBytes / 1e6, outTime, cpTime, outTime / cpTime,
            (outPeak - idle2) / (1 << 20), idle2 / (1 << 20));
        if (std::system(("cmp -s '" + big.toStdString() + "' '" + out.toStdString() + "'").c_str()) != 0)
            std::printf("%s store: the exported attachment differs from the file\n", kind.name);
    }
    tome::SetPasswordPrompt({});
    QFile::remove(out);
    QFile::remove(folder + "big_copy.bin");
    QFile::remove(Tdm::AttachmentStorePath(notebook));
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
    // No argument: everything; "bulk"; "attachment" (every store kind) or one kind's name.
    const std::string only = argc > 1 ? argv[1] : "";
    if (only.empty() || only == "bulk")
        bulk(folder);
    for (const StoreKind& kind : kStoreKinds)
        if (only.empty() || only == "attachment" || only == kind.name)
            attachment(folder, kind);
    return 0;
}
