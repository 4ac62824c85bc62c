// Large tables in the note editor: a stored document holding one empty table of rows x
// columns, loaded into the shown editor, laid out and its first screen painted. 100 x 100
// is the most a document may hold; 256 x 256 is refused by the loader.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>

#include "platform/richedit/RVStream.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

QByteArray emptyTable(int rows, int cols) {
    RVBlock block;
    block.table = std::make_shared<RVTable>();
    block.table->rows = rows;
    block.table->cols = cols;
    RVDocModel doc;
    doc.blocks.push_back(block);
    return RVStream::write(TRVStyle(), doc);
}

TRichViewEdit& shownEditor() {
    static TRichViewEdit* editor = [] {
        auto* e = new TRichViewEdit;
        e->resize(800, 600);
        e->show();
        return e;
    }();
    return *editor;
}

void BM_LoadEmptyTable(benchmark::State& state) {
    const QByteArray bytes = emptyTable(int(state.range(0)), int(state.range(1)));
    TRichViewEdit& editor = shownEditor();
    QImage canvas(editor.viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!editor.loadFromBytes(bytes))
            state.counters["refused"] = 1;
        const qint64 load = t.nsecsElapsed();
        editor.format();
        const qint64 layout = t.nsecsElapsed();
        editor.viewport()->render(&canvas);
        state.counters["load_ms"] = double(load) / 1e6;
        state.counters["layout_ms"] = double(layout - load) / 1e6;
        state.counters["paint_ms"] = double(t.nsecsElapsed() - layout) / 1e6;
    }
    state.counters["bytes"] = double(bytes.size());
}

BENCHMARK(BM_LoadEmptyTable)
    ->Args({64, 64})
    ->Args({100, 100})
    ->Args({1000, 10})
    ->Args({256, 256})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
