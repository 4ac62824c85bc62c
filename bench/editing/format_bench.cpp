// Formatting on a 1 MiB document of 50 distinct text styles, through the program's own
// commands and conversion handler. Goals: bold over the whole document under 200 ms, the
// style sheet growing by at most one style per distinct converted style, and a keystroke
// with the toolbar state update under 16 ms; memory flat over 10,000 edits. The bold time includes the layout
// of what is in view and the repaint; the rest of the document is laid out in steps afterwards, and the time
// until it is all laid out is reported beside it.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTextBlock>
#include <memory>

#include "bench/BenchSupport.h"
#include "bench/editing/StyledDocument.h"
#include "datamodule/Tdm.h"
#include "editing/Editing.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

// The note editor with the font boxes and list buttons the commands update.
struct Bench {
    Bench() {
        pgc2.addTab(editor, QStringLiteral("我的笔记"));
        cmbFontSize->setEditable(true);
        bullets.setCheckable(true);
        numbering.setCheckable(true);
        TEditingWidgets w;
        w.dm = &dm;
        w.window = &pgc2;
        w.editor = editor;
        w.pgc2 = &pgc2;
        w.cmbFont = cmbFont.get();
        w.cmbFontSize = cmbFontSize.get();
        w.btnBullets = &bullets;
        w.btnNumbering = &numbering;
        editing = std::make_unique<TEditing>(w);
        pgc2.resize(800, 600);
        pgc2.show();
    }
    void load() {
        static const TRVStyle sheet = bench::FiftyStyles();
        static const RVDocModel doc = bench::StyledDocument();
        editor->loadModel(doc, sheet);
        editor->moveCursor(QTextCursor::Start);
        editor->format();  // laid out, as a document is by the time the user formats it
        QApplication::processEvents();
    }
    int styles() const { return int(editor->rvStyle().textStyles.size()); }

    Tdm dm;
    QTabWidget pgc2;
    TRichViewEdit* editor = new TRichViewEdit;  // owned by the tabs
    std::unique_ptr<QComboBox> cmbFont = std::make_unique<QComboBox>();
    std::unique_ptr<QComboBox> cmbFontSize = std::make_unique<QComboBox>();
    QAction bullets, numbering;
    std::unique_ptr<TEditing> editing;
};

void BM_BoldOverTheWholeDocument(benchmark::State& state) {
    Bench b;
    int added = 0, addedAgain = 0;
    qint64 laidOutMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.load();
        const int before = b.styles();
        b.editor->selectAll();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        b.editing->format.tbBoldClick();
        QApplication::processEvents();  // the layout and repaint that follow
        state.PauseTiming();
        // The part out of view is laid out afterwards in steps; this is when it is done.
        b.editor->document()->documentLayout()->blockBoundingRect(b.editor->document()->lastBlock());
        laidOutMs = t.elapsed();
        added = b.styles() - before;
        // Bold again: every run goes back to the style it had, and the sheet stays.
        b.editing->format.tbBoldClick();
        addedAgain = b.styles() - before - added;
        state.ResumeTiming();
    }
    if (added > bench::kStyledDocStyles || addedAgain != 0)
        state.SkipWithError("the style sheet grew by more than one style per converted style");
    state.counters["whole_document_laid_out_ms"] = double(laidOutMs);
    state.counters["styles_converted"] = bench::kStyledDocStyles;
    state.counters["styles_added"] = added;
    state.counters["styles_added_by_second_bold"] = addedAgain;
    state.counters["chars"] = double(b.editor->document()->characterCount());
}

void BM_KeystrokeWithToolbarUpdate(benchmark::State& state) {
    Bench b;
    b.load();
    // The caret goes back and forth between two runs of different styles, and a
    // character is typed: every keystroke changes the caret's style and so the boxes.
    int changes = 0;
    QObject::connect(b.editor, &TRichViewEdit::curTextStyleChanged, [&] { ++changes; });
    int i = 0;
    for (auto _ : state) {
        const QTextBlock first = b.editor->document()->begin();
        QTextBlock::iterator run = first.begin();
        if (i++ % 2)
            ++run;
        QTextCursor c = b.editor->textCursor();
        c.setPosition(run.fragment().position() + 2);
        b.editor->setTextCursor(c);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(b.editor, &press);
        QApplication::sendEvent(b.editor, &release);
        QApplication::processEvents();  // the repaint
    }
    state.counters["style_changes_per_key"] =
        double(changes) / double(std::max<int64_t>(1, state.iterations()));
}

// 10,000 keystrokes, a character typed and taken back again, with the 200-step undo
// limit: the undo stack is trimmed as the user types, so memory after the last keystroke
// is what it was after the first thousand. Run with no limit beside it for comparison.
void BM_TenThousandEditsUnderTheUndoLimit(benchmark::State& state) {
    Bench b;
    b.load();
    b.editor->setUndoLimit(int(state.range(0)));  // 0: no limit, for comparison
    long afterFirst = 0, afterAll = 0;
    qint64 longest = 0;  // ms, the slowest keystroke
    int steps = 0;
    QObject::connect(b.editor->document(), &QTextDocument::undoCommandAdded, [&] { ++steps; });
    for (auto _ : state) {
        for (int i = 1; i <= 10000; ++i) {
            const bool letter = i % 2 == 1;
            QKeyEvent press(QEvent::KeyPress, letter ? Qt::Key_X : Qt::Key_Backspace, Qt::NoModifier,
                            letter ? QStringLiteral("x") : QString());
            QElapsedTimer key;
            key.start();
            QApplication::sendEvent(b.editor, &press);
            QApplication::processEvents();  // the repaint, and trimming the undo stack
            longest = std::max(longest, key.elapsed());
            if (i == 1000)
                afterFirst = long(bench::StatusBytes("VmRSS:") / 1024);
        }
        afterAll = long(bench::StatusBytes("VmRSS:") / 1024);
    }
    state.counters["undo_steps_taken"] = steps;
    state.counters["undo_steps_kept"] = b.editor->undoSteps();
    state.counters["qt_undo_commands"] = b.editor->document()->availableUndoSteps();
    state.counters["rss_after_1000_kib"] = double(afterFirst);
    state.counters["rss_after_10000_kib"] = double(afterAll);
    state.counters["slowest_keystroke_ms"] = double(longest);
}

BENCHMARK(BM_BoldOverTheWholeDocument)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_KeystrokeWithToolbarUpdate)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_TenThousandEditsUnderTheUndoLimit)
    ->Arg(200)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
