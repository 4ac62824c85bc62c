// Reading a result of 10,000 rows into the data-aware grid.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/dbgrid/DBGrid.h"

namespace {

// The fields are defined before the table opens, and the cursor ends on the first record. Row 3,
// for example, is 3, "row 3", 4.5, false.
void fillRows(dataset::TMemoryDataSet& table, int count) {
    table.FieldDefs().Add("id", dataset::ftInteger);
    table.FieldDefs().Add("name", dataset::ftString, 40);
    table.FieldDefs().Add("amount", dataset::ftFloat);
    table.FieldDefs().Add("flag", dataset::ftBoolean);
    table.Open();
    for (int i = 0; i < count; ++i)
        table.AppendRecord({i, "row " + std::to_string(i), i * 1.5, i % 2 == 0});
    table.First();
}

void BM_ReloadGrid(benchmark::State& state) {
    dataset::TMemoryDataSet table;
    fillRows(table, static_cast<int>(state.range(0)));
    // Declared in the order table, source, grid, so that destruction runs backwards and the grid
    // goes before what it reads from.
    dataset::TDataSource source(&table);
    dbgrid::TDBGrid grid;
    grid.setReadOnly(true);
    grid.setDataSource(&source);
    for (auto _ : state) {
        grid.reload();
        benchmark::DoNotOptimize(grid.gridModel()->rows());
    }
    // Counting rows, not reloads, makes the report show rows per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReloadGrid)->Arg(10000)->Unit(benchmark::kMillisecond);

// The current row following the dataset one record at a time.
void BM_GridFollowRecord(benchmark::State& state) {
    dataset::TMemoryDataSet table;
    fillRows(table, 10000);
    dataset::TDataSource source(&table);
    dbgrid::TDBGrid grid;
    grid.setReadOnly(true);
    grid.setDataSource(&source);
    for (auto _ : state) {
        // The attached grid is what makes this step worth timing. After the last record the cursor
        // wraps to the first, so one pass in 10,000 also includes that jump.
        table.Next();
        if (table.Eof())
            table.First();
    }
}
BENCHMARK(BM_GridFollowRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
