// Building the data-bound tree over an in-memory node table of 10,000 records.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/dbtree/DBTreeView.h"

namespace {

// Nodes whose parent is one of the nodes before them, as a grown notebook has them.
void fillNodes(dataset::TMemoryDataSet& table, int count) {
    table.FieldDefs().Add("pr_id", dataset::ftAutoInc);
    table.FieldDefs().Add("pr_parent", dataset::ftInteger);
    table.FieldDefs().Add("pr_name", dataset::ftString, 100);
    table.FieldDefs().Add("body", dataset::ftBlob);
    table.Open();
    std::mt19937 random(42);
    for (int id = 1; id <= count; ++id) {
        const int parent = id <= 20 ? 0 : static_cast<int>(random() % static_cast<unsigned>(id - 1)) + 1;
        table.AppendRecord({id, parent, "node " + std::to_string(random() % 100000)});
    }
    table.First();
}

void bindTree(dbtree::TDBTreeView& tree, dataset::TDataSource& source) {
    tree.setKeyField("pr_id");
    tree.setParentField("pr_parent");
    tree.setListField("pr_name");
    tree.setDataSource(&source);
}

void BM_BuildTree(benchmark::State& state) {
    dataset::TMemoryDataSet table;
    fillNodes(table, static_cast<int>(state.range(0)));
    dataset::TDataSource source(&table);
    dbtree::TDBTreeView tree;
    bindTree(tree, source);
    for (auto _ : state) {
        tree.rebuild();
        benchmark::DoNotOptimize(tree.nodeCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildTree)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Selecting the node of a record the program moved to (one Locate-sized move each).
void BM_FollowRecord(benchmark::State& state) {
    dataset::TMemoryDataSet table;
    fillNodes(table, 10000);
    dataset::TDataSource source(&table);
    dbtree::TDBTreeView tree;
    bindTree(tree, source);
    for (auto _ : state) {
        table.Next();
        if (table.Eof())
            table.First();
    }
}
BENCHMARK(BM_FollowRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
