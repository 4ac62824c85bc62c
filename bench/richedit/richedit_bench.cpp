// Native stream against QTextDocument's own HTML, on a 1 MiB styled document (mixed
// styles, lists, a few tables) and on a document with 50 JPEG pictures: load into a
// separate document, lay out and paint every page once; and save. Also typing one character at the end of the large document.
// Prints the native/HTML time ratios at the end of the run.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QRegularExpression>
#include <QPainter>
#include <QTextCursor>
#include <cstdio>
#include <map>

#include "platform/richedit/RVBuilder.h"
#include "platform/richedit/RVDocument.h"
#include "platform/richedit/RVStream.h"
#include "platform/richedit/RVTestDocs.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

// Builds two documents, converts each once into native stream bytes and an HTML string, and times
// both forms through the same work. The converted contents are cached on first use and one shown
// widget per editor type is shared, so a benchmark that needs such a widget loads its own content
// before its timed loop. The reporter collects the times by benchmark name, and main looks them up
// again by the same names to print the ratios.
constexpr int kWidth = 800;
constexpr int kHeight = 600;

TRVStyle benchSheet() {
    TRVStyle sheet = RVTestDocs::sheet();
    TRVTextStyle code = sheet.textStyles[0];
    code.fontName = QStringLiteral("Courier New");
    code.color = QColor(128, 0, 0);
    // Appended last so that the indices of the styles already in the sheet stay valid.
    sheet.textStyles.push_back(code);
    return sheet;
}

// About 1 MiB of text in paragraphs of several styled runs, every tenth a list item,
// a 4 x 3 table every 1500 paragraphs.
RVDocModel styledDocument() {
    static const QString words[] = {QStringLiteral("select "), QStringLiteral("数据库 "),
                                    QStringLiteral("from "),   QStringLiteral("notebook "),
                                    QStringLiteral("where "),  QStringLiteral("索引 ")};
    // chars counts UTF-16 units, not bytes. Three consecutive paragraphs add 100, 88 and 84 units,
    // so the loop stops after 11,566 paragraphs with 1,048,660 units, and seven tables have been
    // inserted on the way.
    RVDocModel doc;
    qsizetype chars = 0;
    for (int i = 0; chars < 1024 * 1024; ++i) {
        RVParagraph p;
        p.paraStyle = i % 7 == 0 ? 1 : 0;
        // Paragraphs 3, 23, 43 take list style 0 and 13, 33, 53 take list style 1; the others keep
        // the default of RVParagraph.
        if (i % 10 == 3)
            p.listStyle = i % 20 == 3 ? 0 : 1;
        for (int run = 0; run < 4; ++run) {
            QString text;
            for (int w = 0; w < 4; ++w)
                text += words[(i + run * 3 + w) % 6];
            chars += text.size();
            // Runs use text style indices 0 to 6, shifted by one per paragraph, so neighbouring
            // runs always differ in style.
            p.items.push_back(RVItem::makeText(text, (i + run) % 7));
        }
        doc.addParagraph(p);
        if (i % 1500 == 1499) {
            RVBlock table;
            table.table = std::make_shared<RVTable>(RVTable::make(4, 3));
            // Relies on RVTable::make giving each cell a first block whose paragraph already holds
            // a text item.
            for (RVCell& cell : table.table->cells)
                cell.content.blocks[0].para.items[0].text.text = QStringLiteral("cell %1").arg(i);
            doc.blocks.push_back(table);
        }
    }
    doc.addParagraph(RVTestDocs::paragraph(QStringLiteral("end")));
    return doc;
}

RVDocModel pictureDocument() {
    RVDocModel doc;
    for (int i = 0; i < 50; ++i) {
        RVParagraph p = RVTestDocs::paragraph(QStringLiteral("Picture %1 ").arg(i));
        RVItem pic;
        pic.kind = RVItem::Kind::Picture;
        pic.picture.data = RVTestDocs::jpegBytes(320, 240, i);
        pic.picture.format = "jpg";
        // Repeats the size passed to jpegBytes, so the declared and the encoded dimensions agree.
        pic.picture.width = 320;
        pic.picture.height = 240;
        p.items.push_back(pic);
        doc.addParagraph(p);
    }
    return doc;
}

struct Content {
    QByteArray native;
    QString html;  // pictures as data: URLs
};

// Both forms come from one editor holding the same model, so the two sides of a ratio describe the
// same document.
Content contentOf(const RVDocModel& model) {
    TRichViewEdit editor;
    editor.loadModel(model, benchSheet());
    Content c;
    c.native = editor.saveToBytes();
    c.html = editor.document()->toHtml();
    // Image names of the editor refer to its picture store; HTML carries the bytes itself.
    static const QRegularExpression src(QStringLiteral("src=\"(rvpic:\\d+)\""));
    // The result is assembled in a separate string because the match offsets refer to the
    // unmodified c.html. Each pass copies the text between the previous match and this one, then
    // writes the replacement; the tail after the last match follows the loop.
    QString out;
    qsizetype last = 0;
    auto it = src.globalMatch(c.html);
    while (it.hasNext()) {
        QRegularExpressionMatch m = it.next();
        const RVPicture* pic = editor.rvDocument()->picture(m.captured(1));
        out += QStringView(c.html).mid(last, m.capturedStart() - last);
        // The fixed image/jpeg type fits because pictureDocument stores only "jpg" pictures;
        // another format would need its own type here.
        out +=
            QStringLiteral("src=\"data:image/jpeg;base64,") + QString::fromLatin1(pic->data.toBase64()) + '"';
        last = m.capturedEnd();
    }
    out += QStringView(c.html).mid(last);
    c.html = out;
    return c;
}

// Built on the first call and kept for later ones. The benchmarks call it as an argument, before
// the state loop starts, so building the content is not timed.
const Content& styled() {
    static Content c = contentOf(styledDocument());
    return c;
}

const Content& pictures() {
    static Content c = contentOf(pictureDocument());
    return c;
}

template <typename Edit>
Edit& shownEditor() {
    // Each Edit type gets its own instance, created on first use when the QApplication already
    // exists. It is never deleted, so no widget destructor runs after main has destroyed the
    // application.
    static Edit* edit = [] {
        auto* e = new Edit;
        e->resize(kWidth, kHeight);
        e->show();
        return e;
    }();
    return *edit;
}

// Lays the document out in pages of the view's size and paints every page once, so that
// both sides decode their pictures and shape their text within the measured time.
void layOutAndPaint(QTextDocument& doc) {
    doc.setPageSize(QSizeF(kWidth, kHeight));
    // Asking for the full height needs the layout of the whole document, not just of its first
    // page.
    const qreal height = doc.documentLayout()->documentSize().height();
    static QImage canvas(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&canvas);
    // Moves each strip of the document onto the same canvas. A height of 1800 gives tops 0, 600
    // and 1200, so three pages are painted; the clip rectangle is in document coordinates and
    // therefore moves with top.
    for (qreal top = 0; top < height; top += kHeight) {
        painter.save();
        painter.translate(0, -top);
        doc.drawContents(&painter, QRectF(0, top, kWidth, kHeight));
        painter.restore();
    }
}

// Both sides load into a document of their own, as the editor builds one before it shows it.
void loadNative(benchmark::State& state, const Content& c) {
    for (auto _ : state) {
        TRVStyle sheet;
        RVDocModel model;
        if (!RVStream::read(c.native, sheet, model))
            state.SkipWithError("stream does not read");
        TRVDocument doc;
        // Switched off before the insertion, as in loadHtml, so that neither side spends time or
        // memory on undo records.
        doc.setUndoRedoEnabled(false);
        QTextCursor cursor(&doc);
        RVBuilder::insert(cursor, model, sheet, doc);
        // Must come before layOutAndPaint, which is the first step to need the handlers for inline
        // objects.
        doc.installObjectHandlers();
        layOutAndPaint(doc);
    }
    state.counters["bytes"] = double(c.native.size());
}

void loadHtml(benchmark::State& state, const Content& c) {
    for (auto _ : state) {
        QTextDocument doc;
        doc.setUndoRedoEnabled(false);
        doc.setHtml(c.html);
        layOutAndPaint(doc);
    }
    // Counted in UTF-8, since a QString holds 16-bit units, to be comparable with the native byte
    // count.
    state.counters["bytes"] = double(c.html.toUtf8().size());
}

void saveNative(benchmark::State& state, const Content& c) {
    TRichViewEdit& editor = shownEditor<TRichViewEdit>();
    // Loading happens before the loop, so only saveToBytes is timed.
    editor.loadFromBytes(c.native);
    for (auto _ : state)
        benchmark::DoNotOptimize(editor.saveToBytes());
}

void saveHtml(benchmark::State& state, const Content& c) {
    QTextEdit& edit = shownEditor<QTextEdit>();
    // Loaded untimed as well; the loop includes toUtf8 so that both save benchmarks end with
    // bytes.
    edit.document()->setHtml(c.html);
    for (auto _ : state)
        benchmark::DoNotOptimize(edit.document()->toHtml().toUtf8());
}

void BM_LoadStyled_Native(benchmark::State& s) {
    loadNative(s, styled());
}
void BM_LoadStyled_Html(benchmark::State& s) {
    loadHtml(s, styled());
}
void BM_SaveStyled_Native(benchmark::State& s) {
    saveNative(s, styled());
}
void BM_SaveStyled_Html(benchmark::State& s) {
    saveHtml(s, styled());
}
void BM_LoadPictures_Native(benchmark::State& s) {
    loadNative(s, pictures());
}
void BM_LoadPictures_Html(benchmark::State& s) {
    loadHtml(s, pictures());
}
void BM_SavePictures_Native(benchmark::State& s) {
    saveNative(s, pictures());
}
void BM_SavePictures_Html(benchmark::State& s) {
    saveHtml(s, pictures());
}

// One character typed at the end of the 1 MiB document, laid out and painted.
void BM_TypeAtEndOfStyled(benchmark::State& state) {
    TRichViewEdit& editor = shownEditor<TRichViewEdit>();
    editor.loadFromBytes(styled().native);
    editor.format();
    QTextCursor c = editor.textCursor();
    c.movePosition(QTextCursor::End);
    editor.setTextCursor(c);
    // Scrolls to the caret so that the rendered viewport shows the text being typed.
    editor.ensureCursorVisible();
    QImage canvas(editor.viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        // The document is not reset between iterations, so it grows by one character each time.
        editor.insertText(QStringLiteral("x"));
        editor.format();
        editor.viewport()->render(&canvas);
    }
}

// The item queries the program runs on every caret move, at the end of the large document.
void BM_CaretItemAtEndOfStyled(benchmark::State& state) {
    TRichViewEdit& editor = shownEditor<TRichViewEdit>();
    editor.loadFromBytes(styled().native);
    QTextCursor c = editor.textCursor();
    c.movePosition(QTextCursor::End);
    editor.setTextCursor(c);
    for (auto _ : state) {
        // The scope is fetched anew in each iteration, so finding it is part of the measured cost.
        TRVItemScope scope = editor.innermostScope();
        benchmark::DoNotOptimize(scope.isParaStart(scope.itemAt(editor.textCursor().position())));
    }
}

// Google Benchmark adds the MinTime value to the name, giving
// "BM_LoadStyled_Native/min_time:2.000". Changing a MinTime here means changing the matching
// string in main, or its line silently disappears from the summary. The millisecond unit also
// matters, as the reporter stores times in the unit set here.
BENCHMARK(BM_LoadStyled_Native)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LoadStyled_Html)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SaveStyled_Native)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_SaveStyled_Html)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_LoadPictures_Native)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_LoadPictures_Html)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_SavePictures_Native)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_SavePictures_Html)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_TypeAtEndOfStyled)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_CaretItemAtEndOfStyled)->Unit(benchmark::kMillisecond)->MinTime(1);

// Keeps each benchmark's time per iteration to print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> ms;

    void ReportRuns(const std::vector<Run>& runs) override {
        // A later run with the same name replaces the earlier value. The base class call
        // afterwards keeps the normal console table.
        for (const Run& r : runs)
            ms[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void ratio(const char* what, const std::string& native, const std::string& html, double goal) {
        // Skips the line when either benchmark did not run, for example under a benchmark filter,
        // and avoids dividing by zero. With 40 ms native and 100 ms HTML the ratio is 0.40, which
        // meets a goal of 0.5.
        if (!ms.count(native) || !ms.count(html) || ms[html] <= 0)
            return;
        double r = ms[native] / ms[html];
        std::printf("%-28s native %8.2f ms  html %8.2f ms  ratio %.2f (goal <= %.2f) %s\n", what, ms[native],
                    ms[html], r, goal, r <= goal ? "ok" : "MISSED");
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is constructed, because that is when Qt picks its platform plugin. A
    // value already in the environment is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.ratio("load+layout+paint, 1 MiB styled", "BM_LoadStyled_Native/min_time:2.000",
                   "BM_LoadStyled_Html/min_time:2.000", 0.5);
    reporter.ratio("save, 1 MiB styled", "BM_SaveStyled_Native/min_time:1.000",
                   "BM_SaveStyled_Html/min_time:1.000", 0.5);
    reporter.ratio("load+layout+paint, 50 JPEGs", "BM_LoadPictures_Native/min_time:1.000",
                   "BM_LoadPictures_Html/min_time:1.000", 0.5);
    reporter.ratio("save, 50 JPEGs", "BM_SavePictures_Native/min_time:1.000",
                   "BM_SavePictures_Html/min_time:1.000", 0.5);
    // An absolute time with no HTML counterpart; a missed goal here or above does not change the
    // exit code.
    if (reporter.ms.count("BM_TypeAtEndOfStyled/min_time:1.000"))
        std::printf("%-28s %.2f ms (goal < 16 ms)\n", "type at end, 1 MiB styled",
                    reporter.ms["BM_TypeAtEndOfStyled/min_time:1.000"]);
    benchmark::Shutdown();
    return 0;
}
