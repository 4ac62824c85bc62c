// Tome's table dataset beside SQLite on a 10,000-row table of an AutoInc key, a node id,
// a column name, a 100-byte title and an 8 KiB text blob (none of the searched fields has
// an index): the filter pr_id=1234 and lang_type='oracle' applied over all rows against
// SQLite's SELECT ... WHERE on the same columns; Locate by the title of the last row
// against SELECT ... WHERE name = ?. Then compaction of a 100 MB file (10,000 rows with
// 10,000-byte blobs) against `cp` of that file followed by fsync of the copy. The ratios are
// printed after the runs. Last, 16 MiB written into a blob field's write stream in 4 KiB
// pieces (each reaching the record at once), against one copy of those bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/TimesReporter.h"
#include "engine/TomeDatabase.h"
#include "engine/TomeFieldCodec.h"
#include "engine/TomeFileIO.h"
#include "engine/TomeTable.h"
#include "engine/TomeTableIO.h"
#include "platform/dataset/BlobStream.h"
#include "platform/dataset/FieldType.h"

namespace {

constexpr int kRows = 10000;
const char* const kLangs[] = {"javascript", "sqlserver", "oracle", "access2000", "delphi",
                              "java2",      "csharp",    "HTML",   "OGNL",       "other"};

std::string folder() {
    return bench::ScratchFolder("dataset_bench");
}

std::string title(int i) {
    return bench::RowText("note ", i);
}
int prIdOf(int i) {
    return i % 2500;  // every pr_id occurs four times
}
// The four rows of one pr_id get different languages. For 1234 they are rows 1234, 3734, 6234 and
// 8734; the index comes to 0+2, 1+3, 2+4 and 3+5, and only the first is oracle.
const char* langOf(int i) {
    return kLangs[(i / 2500 + i % 7) % 10];
}
// Rows the filter keeps, as the generator made them.
int expectedMatches() {
    // Counted from the generator, not from either database, so both can be checked against it. The
    // two filter benchmarks call it inside their timed loops, which adds the same work to each.
    int n = 0;
    for (int i = 0; i < kRows; ++i)
        n += prIdOf(i) == 1234 && std::string(langOf(i)) == "oracle";
    return n;
}

// The row number is the seed, so Tome and SQLite get the same text for the same row. Joined words
// compress well, single random bytes hardly at all. The last piece may overshoot, and resize cuts
// the text to exactly size bytes.
std::string textBlob(size_t size, bool compressible, int seed) {
    static const char* words[] = {"select", "from", "where", "table", "index", "order", "by", "join", "note"};
    std::mt19937 rng(seed);
    std::string t;
    while (t.size() < size)
        t += compressible ? std::string(words[rng() % 9]) + " " : std::string(1, static_cast<char>(rng()));
    t.resize(size);
    return t;
}

// The Tome file of the workload, built once through the table storage.
std::string tomeFile(const std::string& name, size_t blobSize, bool compressible) {
    // A file already at the path is returned as it is, whatever the other arguments say, so one
    // name must go with one blob size and kind.
    const std::string path = folder() + "/" + name;
    if (std::filesystem::exists(path))
        return path;
    tome::TTomeFileIO::CreateDatabaseFile(path, false, 1, "ZLIB", false, "Blowfish", "", false);
    tome::TTomeFileIO file;
    file.OpenFile(path, tome::mtDisk, false, false);
    file.CreateTable("notes", {{"autoid", dataset::ftAutoInc, 0, 0},
                               {"pr_id", dataset::ftInteger, 0, 0},
                               {"lang_type", dataset::ftString, 20, 0},
                               {"name", dataset::ftString, 100, 0},
                               {"body", dataset::ftBlob, 0, 0}});
    tome::TTomeTableIO table(file, "notes");
    table.OpenTable();
    for (int i = 0; i < kRows; ++i) {
        tome::TTomeRowValues v = {{true, tome::SlotOfInt32(0)},
                                  {true, tome::SlotOfInt32(prIdOf(i))},
                                  {true, langOf(i)},
                                  {true, title(i)},
                                  {true, textBlob(blobSize, compressible, i)}};
        table.AppendRow(v);
    }
    // On disk before anything is timed: neither side's writes wait behind its write-back.
    file.Flush();
    return path;
}

// Filled on the first call only. The library may call a benchmark function several times, and each
// call gets this same connection, which stays open until the process ends.
sqlite3* sqliteFile() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open((folder() + "/notes.sqlite").c_str(), &d);
        sqlite3_exec(d,
                     "PRAGMA synchronous=OFF; CREATE TABLE notes(autoid INTEGER PRIMARY KEY, pr_id INTEGER, "
                     "lang_type TEXT, name TEXT, body BLOB); BEGIN;",
                     nullptr, nullptr, nullptr);
        // All the inserts share the transaction begun above, so the load pays for one commit. The
        // INSERT leaves out autoid, and SQLite numbers the rows itself.
        sqlite3_stmt* st;
        sqlite3_prepare_v2(d, "INSERT INTO notes(pr_id, lang_type, name, body) VALUES(?,?,?,?)", -1, &st,
                           nullptr);
        for (int i = 0; i < kRows; ++i) {
            const std::string name = title(i), body = textBlob(8192, true, i);
            sqlite3_bind_int(st, 1, prIdOf(i));
            // langOf points into kLangs, which lives as long as the program, so SQLite may keep
            // the pointer. name and body end with this pass and are therefore copied.
            sqlite3_bind_text(st, 2, langOf(i), -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_blob(st, 4, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(d, "COMMIT;", nullptr, nullptr, nullptr);
        return d;
    }();
    return db;
}

// One table object serves the filter, locate and blob benchmarks. Its filter and current row carry
// over from one to the next, so tomeFilter turns the filter off after each pass and the others go
// to the first row themselves.
tome::TTomeTable& openTable() {
    static tome::TTomeTable* table = [] {
        auto* t = new tome::TTomeTable();
        t->SetDatabaseName(tomeFile("notes.tdb", 8192, true));
        t->SetTableName("notes");
        t->Open();
        return t;
    }();
    return *table;
}

void tomeFilter(benchmark::State& state) {
    tome::TTomeTable& t = openTable();
    t.SetFilter("pr_id=1234 and lang_type='oracle'");
    // With no matching row both sides would agree on zero and the count check would prove nothing.
    // The generator gives exactly one, row 1234.
    if (expectedMatches() == 0)
        state.SkipWithError("the workload has no matching row");
    for (auto _ : state) {
        // Switched off again below, so that every pass goes from the whole table to the filtered
        // one.
        t.SetFiltered(true);
        if (t.RecordCount() != expectedMatches())
            state.SkipWithError("wrong row count");
        t.SetFiltered(false);
    }
}

void sqliteFilter(benchmark::State& state) {
    sqlite3_stmt* st;
    sqlite3_prepare_v2(
        sqliteFile(),
        "SELECT autoid, pr_id, lang_type, name FROM notes WHERE pr_id=1234 AND lang_type='oracle'", -1, &st,
        nullptr);
    for (auto _ : state) {
        int rows = 0;
        // Stepping to the end makes SQLite test every row. The reset then readies the statement,
        // prepared once outside the timing, for the next pass.
        while (sqlite3_step(st) == SQLITE_ROW)
            ++rows;
        sqlite3_reset(st);
        if (rows != expectedMatches())
            state.SkipWithError("wrong row count");
    }
    sqlite3_finalize(st);
}

void tomeLocate(benchmark::State& state) {
    tome::TTomeTable& t = openTable();
    const std::string sought = title(kRows - 1);
    for (auto _ : state) {
        // Back to the front before every search, since the row sought is the last one and the
        // search before ended there.
        t.First();
        if (!t.Locate("name", sought, 0))
            state.SkipWithError("not found");
    }
}

void sqliteLocate(benchmark::State& state) {
    sqlite3_stmt* st;
    sqlite3_prepare_v2(sqliteFile(),
                       "SELECT autoid, pr_id, lang_type, name FROM notes WHERE name = ? LIMIT 1", -1, &st,
                       nullptr);
    const std::string sought = title(kRows - 1);
    for (auto _ : state) {
        // sought outlives the loop, so it is bound without a copy. The reset below must come
        // before the next bind, which SQLite refuses on a statement still in the middle of its
        // rows.
        sqlite3_bind_text(st, 1, sought.c_str(), -1, SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_ROW)
            state.SkipWithError("not found");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// The first call builds the file and later ones only return its path. Both users call it before
// their loops, which keeps the build out of the timing.
std::string bigFile() {
    return tomeFile("big.tdb", 10000, false);
}

void tomeCompact(benchmark::State& state) {
    tome::TTomeDatabase db;
    db.SetDatabaseName("bench_compact");
    db.SetFileName(bigFile());
    db.Open();
    for (auto _ : state)
        db.Compact();
    // Taken after the loop, so this is the size of the compacted file, in millions of bytes and
    // not MiB.
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(bigFile())) / 1e6;
}

// The yardstick a user has at hand: `cp` of the file, then fsync of the copy.
void fileCopy(benchmark::State& state) {
    const std::string from = bigFile(), to = folder() + "/copy.tdb";
    const std::string command = "cp '" + from + "' '" + to + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("cp failed");
        // cp has closed the copy by now. Opening it again gives fsync a descriptor, and fsync
        // waits for the file's data whichever process wrote it.
        const int out = open(to.c_str(), O_WRONLY);
        if (out < 0 || fsync(out) != 0)
            state.SkipWithError("fsync failed");
        close(out);
    }
}

constexpr size_t kStreamedBlob = 16 << 20, kStreamPiece = 4096;

void tomeBlobPieces(benchmark::State& state) {
    tome::TTomeTable& t = openTable();
    t.SetFiltered(false);
    t.First();
    const std::string piece(kStreamPiece, 'x');
    for (auto _ : state) {
        // Each pass edits the same row and drops the edit with Cancel, so the row keeps its 8 KiB
        // text and every pass starts alike.
        t.Edit();
        {
            // The inner block ends the use of the stream before the size is read. The 16 MiB take
            // 4,096 writes, and the exact size checked below leaves no room for the text the field
            // held before.
            auto w = t.CreateBlobStream(*t.FieldByName("body"), dataset::bmWrite);
            for (size_t at = 0; at < kStreamedBlob; at += piece.size())
                w->WriteBuffer(piece.data(), int64_t(piece.size()));
        }
        if (t.FieldByName("body")->BlobSize() != int64_t(kStreamedBlob))
            state.SkipWithError("wrong size");
        t.Cancel();
    }
}

// The floor: the same bytes appended in the same pieces to one string.
void memoryPieces(benchmark::State& state) {
    const std::string piece(kStreamPiece, 'x');
    for (auto _ : state) {
        // A new string in each pass and no reserve, so growing it is part of the time.
        std::string all;
        for (size_t at = 0; at < kStreamedBlob; at += piece.size())
            all.append(piece);
        benchmark::DoNotOptimize(all.data());
    }
}

void printRatios(const bench::TimesReporter& times) {
    std::printf("\nratios (lower is better for Tome):\n");
    // The times are looked up by name, so these must match the names registered in main. A ratio
    // of 0.50 means Tome took half as long. A pair without two times above zero is left out, which
    // also avoids dividing by zero.
    const std::pair<const char*, const char*> pairs[] = {{"tome/filter", "sqlite/filter"},
                                                         {"tome/locate", "sqlite/locate"},
                                                         {"tome/compact", "cp+fsync"},
                                                         {"tome/blob-pieces", "memory/pieces"}};
    for (const auto& [a, b] : pairs)
        if (times.at(a) > 0 && times.at(b) > 0)
            std::printf("  %-13s / %-13s %.2f\n", a, b, times.at(a) / times.at(b));
}

}  // namespace

int main(int argc, char** argv) {
    using benchmark::RegisterBenchmark;
    RegisterBenchmark("tome/filter", tomeFilter)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("sqlite/filter", sqliteFilter)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("tome/locate", tomeLocate)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("sqlite/locate", sqliteLocate)->Unit(benchmark::kMillisecond);
    // Two fixed passes, as each works through about 100 MB; for the benchmarks without a count the
    // library picks one.
    RegisterBenchmark("tome/compact", tomeCompact)->Iterations(2)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("cp+fsync", fileCopy)->Iterations(2)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("tome/blob-pieces", tomeBlobPieces)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("memory/pieces", memoryPieces)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    // Collects the times during the run, so the ratios can only be printed after it. The folder is
    // removed last because the benchmarks share the files in it.
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    std::filesystem::remove_all(folder());
    return 0;
}
