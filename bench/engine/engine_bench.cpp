// Tome storage beside SQLite on one workload: 10,000 rows of an AutoInc primary key, a
// 100-byte string and an 8 KiB compressible text blob. Steps: appending the rows one by
// one; opening the file and loading the table; 10,000 random lookups by key (binary
// search and reading the row); reading every blob in key order. Tome runs plain and with
// compression and Blowfish; SQLite runs one statement per row in autocommit with
// synchronous=OFF and the journal in memory (no fsync on either side). A last step reads
// the Tome file sequentially, the yardstick for reading every blob. The ratios are
// printed after the runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/TimesReporter.h"
#include "engine/TomeFieldCodec.h"
#include "engine/TomeFileIO.h"
#include "engine/TomeTableIO.h"
#include "platform/dataset/FieldType.h"

namespace {

constexpr int kRows = 10000;
constexpr size_t kBlobSize = 8192;

std::string folder() {
    return bench::ScratchFolder("engine_bench");
}

std::string text100(int i) {
    return bench::RowText("row ", i);
}

// Text of words from a small vocabulary: compresses about three to one, like notes do.
const std::string& blobText() {
    static const std::string text = [] {
        static const char* words[] = {"select", "from",  "where", "table", "index", "order", "by",
                                      "join",   "group", "note",  "tree",  "node",  "column"};
        std::mt19937 rng(7);
        std::string t;
        while (t.size() < kBlobSize)
            t += std::string(words[rng() % 13]) + (rng() % 9 == 0 ? ".\n" : " ");
        t.resize(kBlobSize);
        return t;
    }();
    return text;
}

std::vector<int> randomKeys() {
    std::mt19937 rng(42);
    std::vector<int> keys(kRows);
    for (int& k : keys)
        k = static_cast<int>(rng() % kRows) + 1;
    return keys;
}

// ---- Tome ----

struct TomeConfig {
    const char* name;
    bool packed;
};

std::string tomePath(bool packed) {
    return folder() + (packed ? "/packed.tdb" : "/plain.tdb");
}

void tomeCreate(bool packed) {
    const std::string p = tomePath(packed);
    tome::TTomeFileIO::CreateDatabaseFile(p, packed, 1, "ZLIB", packed, "Blowfish", "bench", false);
    tome::TTomeFileIO f;
    f.OpenFile(p, tome::mtDisk, false, false);
    f.CreateTable(
        "t",
        {{"id", dataset::ftAutoInc, 0, 0}, {"s", dataset::ftString, 100, 0}, {"b", dataset::ftMemo, 0, 0}});
}

void tomeOpen(tome::TTomeFileIO& f, bool packed) {
    f.OpenFile(tomePath(packed), tome::mtDisk, false, false);
    f.VerifyPassword("bench");
}

void tomeAppend(benchmark::State& state, bool packed) {
    for (auto _ : state) {
        state.PauseTiming();
        tomeCreate(packed);
        tome::TTomeFileIO f;
        tomeOpen(f, packed);
        tome::TTomeTableIO t(f, "t");
        t.OpenTable();
        state.ResumeTiming();
        for (int i = 0; i < kRows; ++i) {
            tome::TTomeRowValues row{{true, tome::SlotOfInt32(0)}, {true, text100(i)}, {true, blobText()}};
            t.AppendRow(row);
        }
    }
}

void tomeLoad(benchmark::State& state, bool packed) {
    for (auto _ : state) {
        tome::TTomeFileIO f;
        tomeOpen(f, packed);
        tome::TTomeTableIO t(f, "t");
        t.OpenTable();
        benchmark::DoNotOptimize(t.OrderList(0).size());
    }
}

void tomeLookups(benchmark::State& state, bool packed) {
    tome::TTomeFileIO f;
    tomeOpen(f, packed);
    tome::TTomeTableIO t(f, "t");
    t.OpenTable();
    const std::vector<int> keys = randomKeys();
    const std::vector<bool> wanted = {true, true, false};
    tome::TTomeRowValues sought(3);
    for (auto _ : state) {
        for (int k : keys) {
            sought[0].Data = tome::SlotOfInt32(k);
            int pos;
            if (t.FindKeyPosition(sought, t.OrderList(0), 0, false, 0, pos) != tome::ksEqual)
                state.SkipWithError("key not found");
            tome::TTomeRow row = t.ReadRow(t.OrderList(0)[pos].Slot, &wanted);
            benchmark::DoNotOptimize(row.Values[1].data());
        }
    }
}

void tomeBlobs(benchmark::State& state, bool packed) {
    tome::TTomeFileIO f;
    tomeOpen(f, packed);
    tome::TTomeTableIO t(f, "t");
    t.OpenTable();
    for (auto _ : state) {
        size_t bytes = 0;
        for (const tome::TOrderItem& item : t.OrderList(0))
            bytes += t.ReadFieldOfSlot(item.Slot, 2).size();
        if (bytes != kRows * kBlobSize)
            state.SkipWithError("blob sizes differ");
    }
}

void fileSequential(benchmark::State& state) {
    std::vector<char> buf(1 << 20);
    for (auto _ : state) {
        const int fd = open(tomePath(false).c_str(), O_RDONLY);
        size_t total = 0;
        for (ssize_t n; (n = read(fd, buf.data(), buf.size())) > 0;)
            total += n;
        close(fd);
        benchmark::DoNotOptimize(total);
    }
}

// ---- SQLite ----

std::string sqlitePath() {
    return folder() + "/bench.sqlite";
}

sqlite3* sqliteOpen() {
    sqlite3* db = nullptr;
    sqlite3_open(sqlitePath().c_str(), &db);
    sqlite3_exec(db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;", nullptr, nullptr, nullptr);
    return db;
}

void sqliteAppend(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(sqlitePath());
        sqlite3* db = sqliteOpen();
        sqlite3_exec(db, "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, s TEXT, b BLOB)", nullptr,
                     nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t (s, b) VALUES (?, ?)", -1, &st, nullptr);
        state.ResumeTiming();
        for (int i = 0; i < kRows; ++i) {
            const std::string s = text100(i);
            sqlite3_bind_text(st, 1, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(st, 2, blobText().data(), static_cast<int>(kBlobSize), SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_DONE)
                state.SkipWithError("insert failed");
            sqlite3_reset(st);
        }
        state.PauseTiming();
        sqlite3_finalize(st);
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

void sqliteLoad(benchmark::State& state) {
    for (auto _ : state) {
        sqlite3* db = sqliteOpen();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &st, nullptr);
        sqlite3_step(st);
        benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
}

void sqliteLookups(benchmark::State& state) {
    sqlite3* db = sqliteOpen();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, s FROM t WHERE id = ?", -1, &st, nullptr);
    const std::vector<int> keys = randomKeys();
    for (auto _ : state) {
        for (int k : keys) {
            sqlite3_bind_int(st, 1, k);
            if (sqlite3_step(st) != SQLITE_ROW)
                state.SkipWithError("key not found");
            std::string s(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                          sqlite3_column_bytes(st, 1));
            benchmark::DoNotOptimize(s.data());
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void sqliteBlobs(benchmark::State& state) {
    sqlite3* db = sqliteOpen();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT b FROM t ORDER BY id", -1, &st, nullptr);
        size_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string b(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
            bytes += b.size();
        }
        sqlite3_finalize(st);
        if (bytes != kRows * kBlobSize)
            state.SkipWithError("blob sizes differ");
    }
    sqlite3_close(db);
}

void printRatios(const bench::TimesReporter& times) {
    std::printf("\nratios (lower is better for Tome):\n");
    const char* steps[] = {"append", "load", "lookups", "blobs"};
    for (const char* step : steps) {
        const double sqlite = times.at(std::string("sqlite/") + step);
        for (const char* mode : {"plain", "packed"}) {
            const double tome = times.at(std::string("tome_") + mode + "/" + step);
            if (sqlite > 0 && tome > 0)
                std::printf("  %-8s tome %-6s / sqlite: %.2f\n", step, mode, tome / sqlite);
        }
    }
    const double seq = times.at("file/sequential");
    if (seq > 0)
        std::printf("  blobs    tome plain / sequential file read: %.2f\n", times.at("tome_plain/blobs") / seq);
}

}  // namespace

int main(int argc, char** argv) {
    using benchmark::RegisterBenchmark;
    for (bool packed : {false, true}) {
        const std::string mode = packed ? "tome_packed/" : "tome_plain/";
        RegisterBenchmark((mode + "append").c_str(), [packed](benchmark::State& s) { tomeAppend(s, packed); })
            ->Iterations(2)
            ->Unit(benchmark::kMillisecond);
        RegisterBenchmark((mode + "load").c_str(), [packed](benchmark::State& s) {
            tomeLoad(s, packed);
        })->Unit(benchmark::kMillisecond);
        RegisterBenchmark((mode + "lookups").c_str(), [packed](benchmark::State& s) {
            tomeLookups(s, packed);
        })->Unit(benchmark::kMillisecond);
        RegisterBenchmark((mode + "blobs").c_str(), [packed](benchmark::State& s) {
            tomeBlobs(s, packed);
        })->Unit(benchmark::kMillisecond);
    }
    RegisterBenchmark("file/sequential", fileSequential)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("sqlite/append", sqliteAppend)->Iterations(2)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("sqlite/load", sqliteLoad)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("sqlite/lookups", sqliteLookups)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("sqlite/blobs", sqliteBlobs)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    std::filesystem::remove_all(folder());
    return 0;
}
