// Reading a result of 10,000 rows into the data-aware grid.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/dbgrid/DBGrid.h"

namespace {

void BM_ReloadGrid(benchmark::State& state) {
    dataset::TMemoryDataSet table;
    table.FieldDefs().Add("id", dataset::ftInteger);
    table.FieldDefs().Add("name", dataset::ftString, 40);
    table.FieldDefs().Add("amount", dataset::ftFloat);
    table.FieldDefs().Add("flag", dataset::ftBoolean);
    table.Open();
    for (int i = 0; i < state.range(0); ++i)
        table.AppendRecord({i, "row " + std::to_string(i), i * 1.5, i % 2 == 0});
    table.First();
    dataset::TDataSource source(&table);
    dbgrid::TDBGrid grid;
    grid.setReadOnly(true);
    grid.setDataSource(&source);
    for (auto _ : state) {
        grid.reload();
        benchmark::DoNotOptimize(grid.gridModel()->rows());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReloadGrid)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
