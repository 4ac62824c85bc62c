// Replace All on a 1 MiB document of 50 distinct text styles in which the word sought
// occurs 10,000 times, through the command the replace dialog runs. Goal: under 200 ms.
// The time includes laying out again every changed paragraph up to the last hit, which
// the view scrolls to; that layout is most of it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextCursor>

#include "editing/FindReplace.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

constexpr int kStyles = 50;
constexpr int kHits = 10000;

// 50 text styles: sizes and colours differ, every fifth is bold.
TRVStyle fiftyStyles() {
    TRVStyle sheet;
    const TRVTextStyle base = sheet.textStyles[0];
    sheet.textStyles.resize(1);
    for (int i = 1; i < kStyles; ++i) {
        TRVTextStyle s = base;
        s.size = 8 + i % 12;
        s.color = QColor((i * 37) % 256, (i * 91) % 256, (i * 53) % 256);
        s.bold = i % 5 == 0;
        sheet.textStyles.push_back(s);
    }
    return sheet;
}

// About 1 MiB of text; every paragraph holds runs of several styles and "needle" once
// every ~100 characters, 10,000 times in all.
RVDocModel document() {
    static const QString filler[] = {
        QStringLiteral("select name from notes where "), QStringLiteral("数据库索引 "),
        QStringLiteral("the quick brown fox jumps over "), QStringLiteral("lazy dogs ")};
    RVDocModel doc;
    qsizetype chars = 0;
    int hits = 0;
    for (int i = 0; chars < 1024 * 1024 || hits < kHits; ++i) {
        RVParagraph p;
        for (int run = 0; run < 8; ++run) {
            QString text = filler[(i + run) % 4] + filler[(i + run + 1) % 4];
            if (run % 2 == 1 && hits < kHits) {
                text += QStringLiteral("needle ");
                ++hits;
            }
            chars += text.size();
            p.items.push_back(RVItem::makeText(text, (i * 8 + run) % kStyles));
        }
        doc.addParagraph(p);
    }
    return doc;
}

void BM_ReplaceAllTenThousandHits(benchmark::State& state) {
    static const TRVStyle sheet = fiftyStyles();
    static const RVDocModel doc = document();
    TRichViewEdit editor;
    editor.resize(800, 600);
    editor.show();
    int count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        editor.loadModel(doc, sheet);
        editor.moveCursor(QTextCursor::Start);
        editor.format();  // laid out, as a document is by the time the user replaces in it
        QApplication::processEvents();
        state.ResumeTiming();
        count = TFindReplace::ReplaceAll(editor, QStringLiteral("needle"), QStringLiteral("pin"), {});
        QApplication::processEvents();  // the repaint that follows
    }
    if (count != kHits)
        state.SkipWithError("wrong number of replacements");
    state.counters["replaced"] = count;
    state.counters["chars"] = double(editor.document()->characterCount());
    state.counters["styles"] = double(editor.rvStyle().textStyles.size());
}

BENCHMARK(BM_ReplaceAllTenThousandHits)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
