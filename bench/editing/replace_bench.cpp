// Replace All on a 1 MiB document of 50 distinct text styles in which the word sought
// occurs 10,000 times, through the command the replace dialog runs. Goal: under 200 ms.
// The view keeps its place and the caret goes to the last replacement; the time includes
// the layout of what is in view and the repaint, the rest of the document is laid out in
// steps afterwards.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextCursor>

#include "bench/editing/StyledDocument.h"
#include "editing/FindReplace.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

constexpr int kHits = bench::kStyledDocHits;

void BM_ReplaceAllTenThousandHits(benchmark::State& state) {
    static const TRVStyle sheet = bench::FiftyStyles();
    static const RVDocModel doc = bench::StyledDocument();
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
    else if (editor.document()->toPlainText().lastIndexOf(QStringLiteral("pin")) + 3 !=
             editor.textCursor().position())
        state.SkipWithError("the caret is not at the last replacement");
    state.counters["replaced"] = count;
    state.counters["chars"] = double(editor.document()->characterCount());
    state.counters["styles"] = double(editor.rvStyle().textStyles.size());
}

BENCHMARK(BM_ReplaceAllTenThousandHits)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
