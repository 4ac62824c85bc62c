// A notebook of 10,000 nodes whose documents in three columns are 100 KiB each:
// opening it until the first document is shown (warm, and cold: the file dropped from
// the page cache first, with the share of the file the open read and the resident
// memory it took; cold also for a notebook whose documents were saved into nodes added
// before them, and after a compaction), and switching between nodes (saving a
// modified document, the markers of every column, showing the next document). Runs on
// Qt's offscreen platform; the notebook (blobs compressed, as 3 GB of documents exceed
// the file format's limit otherwise) is made once in a temporary folder.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppPrompts.h"
#include "app/TfrmMain.h"
#include "bench/BenchSupport.h"
#include "bench/LargeNotebook.h"
#include "datamodule/StoredDocument.h"
#include "datamodule/Tdm.h"
#include "engine/TomeDatabase.h"
#include "engine/TomeTable.h"
#include "notebook/Notebook.h"
#include "platform/dbtree/DBTreeView.h"
#include "platform/richedit/RVStream.h"
#include "platform/richedit/RichViewEdit.h"
#include "platform/ui/ProgramFolder.h"
#include "platform/ui/ScriptedPrompts.h"
#include "platform/ui/Text936.h"
#include "tools/scrivora-notebook/NotebookMaker.h"

namespace {

constexpr int kDocumentBytes = 100 * 1024;

// A stored document of at least kDocumentBytes: paragraphs of text, headings between.
std::string largeDocument(int seed) {
    TRVStyle sheet;
    RVDocModel doc;
    QByteArray native;
    for (int i = 0; native.size() < kDocumentBytes; ++i) {
        RVParagraph p;
        p.items.push_back(RVItem::makeText(
            QStringLiteral("%1 第%2段：SELECT name, total FROM orders WHERE id = %3 ORDER BY total;")
                .arg(seed)
                .arg(i)
                .arg(i * 7),
            i % 25 == 0 ? 1 : 0));
        if (i % 25 == 0)
            p.items.front().checkpoint = RVCheckpoint{QStringLiteral("标题 %1").arg(i), QStringLiteral("1")};
        doc.addParagraph(p);
        if (i % 50 == 49)
            native = RVStream::write(sheet, doc);
    }
    return notebook::StoredDocument::encode(native).toStdString();
}

class LargeNotebook {
  public:
    // In the folder SCRIVORA_BENCH_KEEP names (made if need be), the notebooks stay after
    // the run, so that the program itself can be measured on them.
    LargeNotebook() {
        const QString keep = qEnvironmentVariable("SCRIVORA_BENCH_KEEP");
        if (!keep.isEmpty())
            QDir().mkpath(keep);
        folder_ = (keep.isEmpty() ? dir_.path() : QDir(keep).absolutePath()) + QLatin1Char('/');
        ui::ProgramFolder::setPath(folder_);
        notebook_maker::WritePlaceholder(folder_ + "data.lic");
        notebook_maker::NotebookOptions options;
        // 10,000 x 3 x 100 KiB does not fit the file format's 2 GiB uncompressed.
        options.compress = true;
        options.exportFolder = folder_ + "export";
        const std::string docs[] = {largeDocument(1), largeDocument(2), largeDocument(3)};
        for (const char* name : {"large.mdb", "large.xdb", "edited.mdb", "edited.xdb"})
            QFile::remove(folder_ + name);
        notebook_maker::MakeNotebook(folder_ + "large.mdb", options);
        bench::FillLargeTree(folder_ + "large.mdb", docs);
        notebook_maker::MakeNotebook(folder_ + "edited.mdb", options);
        bench::FillLargeTree(folder_ + "edited.mdb", docs, bench::TDocuments::SavedAfterwards);
        QFile ini(folder_ + QStringLiteral("默认数据库.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write("large.mdb\r\n");
    }
    const QString& folder() const { return folder_; }

  private:
    QTemporaryDir dir_;
    QString folder_;
};

LargeNotebook& notebookFile() {
    static LargeNotebook n;
    return n;
}

struct Session {
    Session() : window(dm) { window.ChooseDatabase(true); }
    Tdm dm;
    TfrmMain window;
};

void BM_OpenUntilFirstDocumentShown(benchmark::State& state) {
    notebookFile();
    for (auto _ : state) {
        auto session = std::make_unique<Session>();
        benchmark::DoNotOptimize(session->window.RichViewEdit1->plainTextLength());
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenUntilFirstDocumentShown)->Unit(benchmark::kMillisecond)->Iterations(5);

// Pages of the file in the page cache, in bytes.
double cachedBytes(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    struct stat st;
    fstat(fd, &st);
    const long page = sysconf(_SC_PAGESIZE);
    const size_t pages = (static_cast<size_t>(st.st_size) + page - 1) / page;
    void* map = mmap(nullptr, st.st_size, PROT_READ, MAP_SHARED, fd, 0);
    std::vector<unsigned char> in(pages);
    mincore(map, st.st_size, in.data());
    munmap(map, st.st_size);
    close(fd);
    size_t n = 0;
    for (unsigned char c : in)
        n += c & 1;
    return double(n) * page;
}

// Written back and dropped from the page cache, so that the next open reads from the disk.
void dropFromCache(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
}

// The large notebook copied (with its attachment store) and compacted: the layout a
// rebuild writes. Made once, beside the freshly filled one.
const QString& compactedNotebook() {
    static const QString name = [] {
        const QString folder = notebookFile().folder();
        for (const char* ext : {".mdb", ".xdb"}) {
            QFile::remove(folder + "compacted" + ext);
            QFile::copy(folder + "large" + ext, folder + "compacted" + ext);
        }
        tome::TTomeDatabase db;
        db.SetDatabaseName("bench_compact");
        db.SetFileName(Tdm::LocalPath(folder + "compacted.mdb"));
        if (!db.Compact())
            std::abort();
        db.Close();
        return QStringLiteral("compacted.mdb");
    }();
    return name;
}

// Makes `name` the notebook the next session opens.
void openNext(const QString& name) {
    QFile ini(notebookFile().folder() + QStringLiteral("默认数据库.ini"));
    ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
    ini.write(name.toLocal8Bit() + "\r\n");
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Min, median and max of the runs as counters "<name>_min", "_med", "_max".
void addSpread(benchmark::State& state, const std::string& name, const std::vector<double>& v) {
    state.counters[name + "_min"] = *std::min_element(v.begin(), v.end());
    state.counters[name + "_med"] = median(v);
    state.counters[name + "_max"] = *std::max_element(v.begin(), v.end());
}

// An open with nothing of the file in the page cache: how long, how much of the file the
// open brings into the cache, and how much the process's resident memory grows, for the
// notebook as filled node by node and after a compaction.
void coldOpen(benchmark::State& state, const QString& name) {
    const std::string path = Tdm::LocalPath(notebookFile().folder() + name);
    openNext(name);
    std::vector<double> ms, readPct, grownMiB, fileMiB, totalMiB;
    const double size = double(std::filesystem::file_size(path));
    for (auto _ : state) {
        state.PauseTiming();
        dropFromCache(path);
        dropFromCache(path.substr(0, path.size() - 4) + ".xdb");
        const double before = bench::StatusBytes("VmRSS:"), fileBefore = bench::StatusBytes("RssFile:");
        const auto start = std::chrono::steady_clock::now();
        state.ResumeTiming();
        auto session = std::make_unique<Session>();
        benchmark::DoNotOptimize(session->window.RichViewEdit1->plainTextLength());
        state.PauseTiming();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        readPct.push_back(100 * cachedBytes(path) / size);
        grownMiB.push_back((bench::StatusBytes("VmRSS:") - before) / (1 << 20));
        fileMiB.push_back((bench::StatusBytes("RssFile:") - fileBefore) / (1 << 20));
        totalMiB.push_back(bench::StatusBytes("VmRSS:") / (1 << 20));
        session.reset();
        state.ResumeTiming();
    }
    openNext(QStringLiteral("large.mdb"));
    state.counters["file_MB"] = size / 1e6;
    addSpread(state, "ms", ms);
    addSpread(state, "read_pct", readPct);
    addSpread(state, "rss_grown_MiB", grownMiB);
    addSpread(state, "rss_file_grown_MiB", fileMiB);
    addSpread(state, "rss_MiB", totalMiB);
}

void BM_ColdOpen(benchmark::State& state) {
    notebookFile();
    coldOpen(state, QStringLiteral("large.mdb"));
}
BENCHMARK(BM_ColdOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

// Filled as the program fills it: each node added, then its documents saved into it.
void BM_ColdOpenNodesThenDocuments(benchmark::State& state) {
    notebookFile();
    coldOpen(state, QStringLiteral("edited.mdb"));
}
BENCHMARK(BM_ColdOpenNodesThenDocuments)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ColdOpenCompacted(benchmark::State& state) {
    coldOpen(state, compactedNotebook());
}
BENCHMARK(BM_ColdOpenCompacted)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SwitchNodeAfterAnEdit(benchmark::State& state) {
    notebookFile();
    Session session;
    dbtree::TDBTreeView& tree = *session.window.tree;
    const std::vector<int64_t> top = tree.childKeys(0);
    const std::vector<int64_t> nodes = tree.childKeys(top.at(top.size() / 2));
    size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        session.window.RichViewEdit1->insertText(QStringLiteral("x"));
        state.ResumeTiming();
        tree.setCurrentIndex(tree.indexOfKey(nodes[next++ % nodes.size()]));
    }
    if (session.window.notebook().documents.modifiedFlag())
        state.SkipWithError("the edit was not saved");
}
BENCHMARK(BM_SwitchNodeAfterAnEdit)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::ScriptedPrompts prompts;  // any question aborts: none is expected
    ui::ScopedPrompts scoped(prompts);
    TAppPrompts::InstallPasswordPrompt();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
