// Tome storage beside SQLite on one workload: N rows (10,000 unless `--rows=N` says
// otherwise) of an AutoInc primary key, a 100-byte string and an 8 KiB compressible text
// blob. Steps: appending the rows one by one; opening the file and loading the table;
// N random lookups by key (binary search and reading the row); opening the file and
// reading every blob in key order. Every measured pass of a load or a blob scan opens the
// file afresh, on both sides. Tome runs plain and packed (compression and Blowfish);
// SQLite runs one statement per row in autocommit with synchronous=OFF and the journal in
// memory (no fsync on either side), storing the values plain, and storing them as an
// application would pack them itself: zlib's compress2 and then Nettle's Blowfish-CBC.
// "floor" packs and unpacks the same values in memory alone, with no storage at all.
// SQLite's load is reported twice: open + prepare + first row (what it needs before it
// can answer) and open + count(*) (which reads every leaf page). A last step reads the
// plain Tome file sequentially, the yardstick for reading every blob. The ratios are
// printed after the runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <nettle/blowfish.h>
#include <nettle/cbc.h>
#include <sqlite3.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Must not change once the benchmarks run: the rows written, the keys looked up and the byte
// totals expected all follow it.
int kRows = 10000;  // --rows=N
constexpr size_t kBlobSize = 8192;

std::string folder() {
    return bench::ScratchFolder("engine_bench");
}

std::string text100(int i) {
    return bench::RowText("row ", i);
}

// Text of words from a small vocabulary: compresses about three to one, like notes do.
const std::string& blobText() {
    // Made on the first call from a fixed seed and cut to exactly kBlobSize bytes. Every row gets
    // this same text, and it lives to the end of the program, so SQLite can be bound to it without
    // a copy.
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

// The fixed seed gives Tome and SQLite the same keys in the same order. They lie between 1 and
// kRows, as the rows are numbered: with 10,000 rows a draw of 20,000 leaves 0 and becomes key 1.
// Keys may repeat.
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

// The plain and packed files lie side by side. tomeAppend leaves its file behind, and the load,
// lookup and blob benchmarks read it.
std::string tomePath(bool packed) {
    return folder() + (packed ? "/packed.tdb" : "/plain.tdb");
}

// Starts the file over with an empty table. packed switches compression and encryption together. f
// is gone when the function returns, before tomeAppend opens the same file.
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
    // Must be the password tomeCreate gave; plain files take the same path as packed ones.
    f.VerifyPassword("bench");
}

void tomeAppend(benchmark::State& state, bool packed) {
    for (auto _ : state) {
        // Creating the file and opening the table are not timed. t and f are destroyed at the end
        // of the pass with the clock running, so that counts as part of the append.
        state.PauseTiming();
        tomeCreate(packed);
        tome::TTomeFileIO f;
        tomeOpen(f, packed);
        tome::TTomeTableIO t(f, "t");
        t.OpenTable();
        state.ResumeTiming();
        for (int i = 0; i < kRows; ++i) {
            // The key goes in as 0 and is numbered on appending; tomeLookups relies on the keys
            // being 1 to kRows. Building the row, with its copy of the blob text, is timed too.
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
    // id and s are read and the blob is not, to match the two columns sqliteLookups selects.
    const std::vector<bool> wanted = {true, true, false};
    tome::TTomeRowValues sought(3);
    for (auto _ : state) {
        // One iteration is a full round of kRows lookups, so the time reported is for all of them,
        // not for one.
        for (int k : keys) {
            sought[0].Data = tome::SlotOfInt32(k);
            int pos;
            // pos is a place in the key order, not a row: the list item found there holds the slot
            // that ReadRow needs.
            if (t.FindKeyPosition(sought, t.OrderList(0), 0, false, 0, pos) != tome::ksEqual)
                state.SkipWithError("key not found");
            tome::TTomeRow row = t.ReadRow(t.OrderList(0)[pos].Slot, &wanted);
            benchmark::DoNotOptimize(row.Values[1].data());
        }
    }
}

void tomeBlobs(benchmark::State& state, bool packed) {
    for (auto _ : state) {
        tome::TTomeFileIO f;
        tomeOpen(f, packed);
        tome::TTomeTableIO t(f, "t");
        t.OpenTable();
        size_t bytes = 0;
        // Walking the key order reads the blobs as SQLite's ORDER BY id does. Field 2 is b,
        // counted from 0. With 10,000 rows the total must be 81,920,000 bytes.
        for (const tome::TOrderItem& item : t.OrderList(0))
            bytes += t.ReadFieldOfSlot(item.Slot, 2).size();
        if (bytes != size_t(kRows) * kBlobSize)
            state.SkipWithError("blob sizes differ");
    }
}

void fileSequential(benchmark::State& state) {
    std::vector<char> buf(1 << 20);
    for (auto _ : state) {
        const int fd = open(tomePath(false).c_str(), O_RDONLY);
        size_t total = 0;
        // read may return fewer bytes than asked for, so the total adds up what came; 0 marks the
        // end of the file.
        for (ssize_t n; (n = read(fd, buf.data(), buf.size())) > 0;)
            total += n;
        close(fd);
        benchmark::DoNotOptimize(total);
    }
}

// ---- SQLite, and the values packed by the application ----

// The packing an application does itself: zlib at its default level, then Blowfish-CBC
// over the compressed bytes padded to whole blocks; the first 8 bytes hold the packed
// and the plain length.
class AppPacker {
  public:
    // The key schedule is set up once per packer, because in Blowfish it is costly and would
    // otherwise be paid for every value.
    AppPacker() {
        static const uint8_t key[20] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2, 3, 8, 4};
        blowfish_set_key(&ctx_, sizeof key, key);
    }
    // The result lies in out_ and holds until the next pack; a caller that keeps it longer must
    // copy it, as floorUnpack does.
    const std::string& pack(const std::string& plain) {
        uLongf n = compressBound(plain.size());
        // Room for the two lengths, the largest output zlib can give and a block of padding.
        // compress2 takes n as the space available and returns in it the bytes used.
        out_.resize(8 + n + BLOWFISH_BLOCK_SIZE);
        compress2(reinterpret_cast<Bytef*>(out_.data() + 8), &n, reinterpret_cast<const Bytef*>(plain.data()),
                  plain.size(), Z_DEFAULT_COMPRESSION);
        // The packed length is stored without the padding, so that unpack knows where the zlib
        // data ends.
        const uint32_t lengths[2] = {static_cast<uint32_t>(n), static_cast<uint32_t>(plain.size())};
        std::memcpy(out_.data(), lengths, 8);
        // CBC needs whole blocks, so the length is rounded up to a multiple of 8: 2,701 becomes
        // 2,704, and 2,704 stays. The bytes added are zeroed, as out_ may still hold part of an
        // earlier value there.
        const size_t padded = (n + BLOWFISH_BLOCK_SIZE - 1) / BLOWFISH_BLOCK_SIZE * BLOWFISH_BLOCK_SIZE;
        std::memset(out_.data() + 8 + n, 0, padded - n);
        uint8_t iv[BLOWFISH_BLOCK_SIZE];
        // cbc_encrypt changes iv as it goes, so it is filled again for each value, and unpack must
        // start from the same bytes.
        std::memset(iv, 0xFF, sizeof iv);
        auto* p = reinterpret_cast<uint8_t*>(out_.data() + 8);
        cbc_encrypt(&ctx_, reinterpret_cast<nettle_cipher_func*>(blowfish_encrypt), BLOWFISH_BLOCK_SIZE, iv,
                    padded, p, p);
        out_.resize(8 + padded);
        return out_;
    }
    // Undoes pack in reverse order. stored must be laid out as pack returns it: 8 bytes of
    // lengths, then whole blocks. The result holds until the next unpack.
    const std::string& unpack(const void* stored, size_t length) {
        uint32_t lengths[2];
        std::memcpy(lengths, stored, 8);
        // Decryption works in place, so it needs a copy: the bytes handed in belong to SQLite or
        // to the caller.
        work_.assign(static_cast<const char*>(stored) + 8, length - 8);
        uint8_t iv[BLOWFISH_BLOCK_SIZE];
        std::memset(iv, 0xFF, sizeof iv);
        auto* p = reinterpret_cast<uint8_t*>(work_.data());
        cbc_decrypt(&ctx_, reinterpret_cast<nettle_cipher_func*>(blowfish_decrypt), BLOWFISH_BLOCK_SIZE, iv,
                    work_.size(), p, p);
        plain_.resize(lengths[1]);
        // uncompress takes n as the space available and reads only the lengths[0] bytes of real
        // data, not the padding. On failure the result is empty, and the callers notice by their
        // byte totals.
        uLongf n = lengths[1];
        if (uncompress(reinterpret_cast<Bytef*>(plain_.data()), &n, p, lengths[0]) != Z_OK)
            plain_.clear();
        return plain_;
    }

  private:
    blowfish_ctx ctx_;
    // pack writes only out_, unpack only work_ and plain_, so a call to one leaves the other's
    // result alone.
    std::string out_, work_, plain_;
};

std::string sqlitePath(bool packed) {
    return folder() + (packed ? "/packed.sqlite" : "/plain.sqlite");
}

sqlite3* sqliteOpen(bool packed) {
    sqlite3* db = nullptr;
    sqlite3_open(sqlitePath(packed).c_str(), &db);
    // Both settings belong to the connection and not to the file, so every open makes them again.
    sqlite3_exec(db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;", nullptr, nullptr, nullptr);
    return db;
}

void sqliteAppend(benchmark::State& state, bool packed) {
    AppPacker packer;
    for (auto _ : state) {
        state.PauseTiming();
        // Without the file of the pass before, CREATE TABLE succeeds and the ids start at 1 again,
        // which sqliteLookups counts on.
        std::filesystem::remove(sqlitePath(packed));
        sqlite3* db = sqliteOpen(packed);
        sqlite3_exec(db, "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, s TEXT, b BLOB)", nullptr,
                     nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t (s, b) VALUES (?, ?)", -1, &st, nullptr);
        state.ResumeTiming();
        for (int i = 0; i < kRows; ++i) {
            const std::string s = text100(i);
            sqlite3_bind_text(st, 1, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            // b refers to the packer's buffer or to the static text. Neither changes before the
            // step below, so it is bound without a copy.
            const std::string& b = packed ? packer.pack(blobText()) : blobText();
            sqlite3_bind_blob(st, 2, b.data(), static_cast<int>(b.size()), SQLITE_STATIC);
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

// Open, prepare and step once: the statement's first row is the first answer SQLite gives.
void sqliteLoadStep(benchmark::State& state, const char* sql) {
    for (auto _ : state) {
        sqlite3* db = sqliteOpen(false);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (sqlite3_step(st) != SQLITE_ROW)
            state.SkipWithError("no row");
        benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
}

void sqliteLookups(benchmark::State& state) {
    sqlite3* db = sqliteOpen(false);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, s FROM t WHERE id = ?", -1, &st, nullptr);
    const std::vector<int> keys = randomKeys();
    for (auto _ : state) {
        for (int k : keys) {
            sqlite3_bind_int(st, 1, k);
            if (sqlite3_step(st) != SQLITE_ROW)
                state.SkipWithError("key not found");
            // The text pointer is good only until the statement is reset, so the value is copied
            // first.
            std::string s(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                          sqlite3_column_bytes(st, 1));
            benchmark::DoNotOptimize(s.data());
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void sqliteBlobs(benchmark::State& state, bool packed) {
    AppPacker packer;
    for (auto _ : state) {
        sqlite3* db = sqliteOpen(packed);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT b FROM t ORDER BY id", -1, &st, nullptr);
        size_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // p is valid until the next step. unpack copies the bytes before working on them, and
            // the plain branch copies them into a string.
            const void* p = sqlite3_column_blob(st, 0);
            const size_t n = sqlite3_column_bytes(st, 0);
            if (packed) {
                bytes += packer.unpack(p, n).size();
            } else {
                std::string b(static_cast<const char*>(p), n);
                bytes += b.size();
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (bytes != size_t(kRows) * kBlobSize)
            state.SkipWithError("blob sizes differ");
    }
}

// The floor: packing every value, and unpacking every packed value, with no storage.
void floorPack(benchmark::State& state) {
    AppPacker packer;
    for (auto _ : state)
        for (int i = 0; i < kRows; ++i)
            benchmark::DoNotOptimize(packer.pack(blobText()).data());
}

void floorUnpack(benchmark::State& state) {
    AppPacker packer;
    // Copied out of the packer before the loop, so only the unpacking is timed.
    const std::string stored = packer.pack(blobText());
    for (auto _ : state) {
        size_t bytes = 0;
        for (int i = 0; i < kRows; ++i)
            bytes += packer.unpack(stored.data(), stored.size()).size();
        if (bytes != size_t(kRows) * kBlobSize)
            state.SkipWithError("blob sizes differ");
    }
}

void printRatio(const bench::TimesReporter& times, const std::string& a, const std::string& b) {
    // A ratio of 2.00 means a took twice as long as b. A pair without two times above zero prints
    // nothing.
    if (times.at(a) > 0 && times.at(b) > 0)
        std::printf("  %-20s / %-20s %.2f\n", a.c_str(), b.c_str(), times.at(a) / times.at(b));
}

void printRatios(const bench::TimesReporter& times) {
    std::printf("\nratios at %d rows (lower is better for Tome):\n", kRows);
    for (const char* step : {"append", "lookups", "blobs"})
        printRatio(times, std::string("tome_plain/") + step, std::string("sqlite/") + step);
    printRatio(times, "tome_plain/load", "sqlite/load");
    printRatio(times, "tome_plain/load", "sqlite/load_count");
    printRatio(times, "tome_plain/blobs", "file/sequential");
    // Each packed side is also set against the floor, which shows how much of its time goes beyond
    // the packing itself.
    for (const char* step : {"append", "blobs"}) {
        printRatio(times, std::string("tome_packed/") + step, std::string("sqlite_packed/") + step);
        printRatio(times, std::string("tome_packed/") + step, std::string("floor/") + step);
        printRatio(times, std::string("sqlite_packed/") + step, std::string("floor/") + step);
    }
}

// Takes `--rows=N` out of the arguments.
void takeRowsArgument(int& argc, char** argv) {
    // argv[0] stays and the other arguments close the gap, so the benchmark library never sees
    // this one. atoi gives 0 for text that is no number and max raises it to 1: --rows=abc runs
    // one row, and randomKeys never divides by 0. If given twice, the last one wins.
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) == 0)
            kRows = std::max(1, std::atoi(argv[i] + 7));
        else
            argv[out++] = argv[i];
    }
    argc = out;
}

}  // namespace

int main(int argc, char** argv) {
    using benchmark::RegisterBenchmark;
    takeRowsArgument(argc, argv);
    for (bool packed : {false, true}) {
        const std::string mode = packed ? "tome_packed/" : "tome_plain/";
        // Append comes first in each mode because the benchmarks run in the order registered and
        // the others read its file. The lambda takes packed by value, as it runs after this loop
        // has ended.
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
    // Registered after the Tome loop, since it reads the plain file made there.
    RegisterBenchmark("file/sequential", fileSequential)->Unit(benchmark::kMillisecond);
    for (bool packed : {false, true}) {
        const std::string mode = packed ? "sqlite_packed/" : "sqlite/";
        RegisterBenchmark((mode + "append").c_str(), [packed](benchmark::State& s) { sqliteAppend(s, packed); })
            ->Iterations(2)
            ->Unit(benchmark::kMillisecond);
        if (!packed) {
            RegisterBenchmark("sqlite/load", [](benchmark::State& s) {
                // id is SQLite's rowid, so ORDER BY needs no sort and the first row comes without
                // reading the whole table.
                sqliteLoadStep(s, "SELECT id, s FROM t ORDER BY id");
            })->Unit(benchmark::kMillisecond);
            RegisterBenchmark("sqlite/load_count", [](benchmark::State& s) {
                sqliteLoadStep(s, "SELECT count(*) FROM t");
            })->Unit(benchmark::kMillisecond);
            RegisterBenchmark("sqlite/lookups", sqliteLookups)->Unit(benchmark::kMillisecond);
        }
        RegisterBenchmark((mode + "blobs").c_str(), [packed](benchmark::State& s) {
            sqliteBlobs(s, packed);
        })->Unit(benchmark::kMillisecond);
    }
    // Named after the steps they are the floor of, since printRatios joins each step name to a
    // prefix.
    RegisterBenchmark("floor/append", floorPack)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("floor/blobs", floorUnpack)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    std::filesystem::remove_all(folder());
    return 0;
}
