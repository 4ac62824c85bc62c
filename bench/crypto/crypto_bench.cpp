// EncodeBuffer in modes 0 and 1 for each cipher, beside Nettle's multi-block ECB (and its
// CBC) over the same bytes and key, and THash_SHA beside Nettle's SHA-1. After the runs a
// table gives each of our throughputs as a share of Nettle's.
#include <benchmark/benchmark.h>
#include <nettle/blowfish.h>
#include <nettle/cbc.h>
#include <nettle/sha1.h>
#include <nettle/twofish.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "crypto/Enc_Blowfish.h"
#include "crypto/Enc_Gost.h"
#include "crypto/Enc_Twofish.h"
#include "crypto/Hash_SHA.h"

namespace {

// The sizes also end up in the benchmark names, through which the closing table finds its results.
constexpr size_t kSizes[] = {4096, 1 << 20};
const char* const kPassword = "benchmark password";

// A fixed pattern gives each run the same input: the bytes start 7, 138, 13, and as 131 is odd,
// 256 consecutive bytes contain each value once.
std::vector<uint8_t> Buffer(size_t n) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(i * 131 + 7);
    return b;
}

// The key the engine derives from a password: 20 bytes of SHA-0.
std::vector<uint8_t> PasswordKey() {
    // The digest is written straight into the vector, so it must already have the full 20 bytes.
    std::vector<uint8_t> key(20);
    crypto::HashString(crypto::HashClassOf<crypto::THash_SHA>, kPassword, key.data());
    return key;
}

// Names other than the first two give the Gost cipher, so a misspelt name would be measured as
// Gost without an error.
std::unique_ptr<crypto::TEncrypt> Cipher(const std::string& name) {
    if (name == "blowfish")
        return std::make_unique<crypto::TEnc_Blowfish>();
    if (name == "twofish")
        return std::make_unique<crypto::TEnc_Twofish>();
    return std::make_unique<crypto::TEnc_Gost>();
}

// Key setup and buffer filling stay outside the timed loop. The buffer is encoded in place, so
// each pass works on the output of the one before.
void EncodeBuffer(benchmark::State& state, const std::string& name, uint8_t mode, size_t size) {
    auto cipher = Cipher(name);
    cipher->InitKey(kPassword);
    cipher->SetMode(mode);
    auto buf = Buffer(size);
    for (auto _ : state) {
        cipher->EncodeBuffer(buf.data(), buf.data(), buf.size());
        cipher->Done();
        benchmark::DoNotOptimize(buf.data());
    }
    // This total yields the bytes_per_second counter that RatioReporter collects; without it the
    // benchmark would be absent from the closing table.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

// Nettle over the whole buffer: its multi-block ECB, or its own CBC for reference (the
// chain makes every block wait for the one before, as modes 0 and 1 must).
void NettleRun(benchmark::State& state, const void* ctx, nettle_cipher_func* encrypt, size_t blockSize,
               bool cbc, size_t size) {
    // Nettle also works in place here. In CBC it stores the last encrypted block back into the IV,
    // so the chain runs on from one pass to the next.
    auto buf = Buffer(size);
    std::vector<uint8_t> iv(blockSize, 0xFF);
    for (auto _ : state) {
        if (cbc)
            cbc_encrypt(ctx, encrypt, blockSize, iv.data(), buf.size(), buf.data(), buf.data());
        else
            encrypt(ctx, buf.size(), buf.data(), buf.data());
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void NettleBlowfish(benchmark::State& state, bool cbc, size_t size) {
    const auto key = PasswordKey();
    blowfish_ctx ctx;
    blowfish_set_key(&ctx, key.size(), key.data());
    NettleRun(state, &ctx, reinterpret_cast<nettle_cipher_func*>(blowfish_encrypt), BLOWFISH_BLOCK_SIZE, cbc,
              size);
}

void NettleTwofish(benchmark::State& state, bool cbc, size_t size) {
    auto key = PasswordKey();
    // twofish192_set_key reads 24 bytes, so the 20-byte digest is extended with four zero bytes;
    // without them it would read past the end of the vector.
    key.resize(24, 0);
    twofish_ctx ctx;
    twofish192_set_key(&ctx, key.data());
    NettleRun(state, &ctx, reinterpret_cast<nettle_cipher_func*>(twofish_encrypt), TWOFISH_BLOCK_SIZE, cbc,
              size);
}

// The hash object is reused, so each pass begins with Init to start a new digest.
void Sha0(benchmark::State& state) {
    const auto buf = Buffer(1 << 20);
    crypto::THash_SHA h;
    for (auto _ : state) {
        h.Init();
        h.Update(buf.data(), buf.size());
        h.Final();
        benchmark::DoNotOptimize(h.Digest());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buf.size()));
}

void NettleSha1(benchmark::State& state) {
    const auto buf = Buffer(1 << 20);
    uint8_t digest[SHA1_DIGEST_SIZE];
    for (auto _ : state) {
        sha1_ctx ctx;
        sha1_init(&ctx);
        sha1_update(&ctx, buf.size(), buf.data());
        sha1_digest(&ctx, sizeof digest, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buf.size()));
}

std::string SizeName(size_t size) {
    return size >= (1 << 20) ? std::to_string(size >> 20) + "MiB" : std::to_string(size >> 10) + "KiB";
}

// Keeps the best throughput seen for every benchmark over its repetitions (a shared machine
// only ever slows a run down) for the closing table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Runs that failed or carry no throughput are left out of the table but still printed
            // by the base class below.
            auto it = run.counters.find("bytes_per_second");
            if (it == run.counters.end() || run.error_occurred)
                continue;
            // Aggregates such as the standard deviation are not throughputs and would spoil the
            // maximum. The median is one, and it stands in when only aggregates are reported.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            // A new entry starts at 0, so the first result replaces it; repetitions of 900, 950
            // and 940 MB/s leave 950. The run name has no aggregate suffix, so the median lands in
            // the same entry.
            double& best = bytesPerSecond[run.run_name.str()];
            best = std::max(best, static_cast<double>(it->second));
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> bytesPerSecond;
};

// If either side did not run, for instance because of a benchmark filter, the row is dropped,
// which also avoids dividing by a missing value. 180 MB/s against 200 MB/s prints as 90.0%; MB
// here means 1,000,000 bytes.
void PrintRatio(const RatioReporter& r, const std::string& ours, const std::string& theirs) {
    auto a = r.bytesPerSecond.find(ours), b = r.bytesPerSecond.find(theirs);
    if (a == r.bytesPerSecond.end() || b == r.bytesPerSecond.end())
        return;
    std::printf("%-32s %9.1f MB/s  %-26s %9.1f MB/s  %6.1f%%\n", ours.c_str(), a->second / 1e6,
                theirs.c_str(), b->second / 1e6, 100.0 * a->second / b->second);
}

}  // namespace

// Registers the benchmarks, runs them, then prints the ratios from what the reporter kept.
int main(int argc, char** argv) {
    for (size_t size : kSizes) {
        const std::string s = SizeName(size);
        // The lambdas capture by copy because they run only after these loops have ended. Gost is
        // measured without a Nettle counterpart and so gets no ratio.
        for (const char* name : {"blowfish", "twofish", "gost"})
            for (uint8_t mode : {0, 1})
                benchmark::RegisterBenchmark(
                    ("encode/" + std::string(name) + "/mode" + std::to_string(mode) + "/" + s).c_str(),
                    [=](benchmark::State& st) { EncodeBuffer(st, name, mode, size); });
        for (bool cbc : {false, true}) {
            const std::string kind = cbc ? "nettle_cbc/" : "nettle_ecb/";
            benchmark::RegisterBenchmark((kind + "blowfish/" + s).c_str(),
                                         [=](benchmark::State& st) { NettleBlowfish(st, cbc, size); });
            benchmark::RegisterBenchmark((kind + "twofish/" + s).c_str(),
                                         [=](benchmark::State& st) { NettleTwofish(st, cbc, size); });
        }
    }
    benchmark::RegisterBenchmark("sha0/1MiB", Sha0);
    benchmark::RegisterBenchmark("nettle_sha1/1MiB", NettleSha1);

    // Initialize removes the options it knows from the argument list; whatever is left over ends
    // the program with status 1 before anything runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf(
        "\nthroughput against Nettle (goal: at least 90%% of its ECB for blowfish and twofish,\n"
        "of its SHA-1 for sha0; its CBC is shown as the bound a chained mode can reach)\n");
    // Names are rebuilt here and must match the registered ones letter for letter, or the row
    // silently disappears. Arguments added to a registration would extend its run name and have
    // the same effect. With everything run, this prints 16 rows: two Nettle modes, two sizes, two
    // ciphers and two of our modes.
    for (const char* kind : {"nettle_ecb/", "nettle_cbc/"})
        for (size_t size : kSizes) {
            const std::string s = SizeName(size);
            for (const char* name : {"blowfish", "twofish"})
                for (int mode : {0, 1})
                    PrintRatio(reporter,
                               "encode/" + std::string(name) + "/mode" + std::to_string(mode) + "/" + s,
                               kind + std::string(name) + "/" + s);
        }
    PrintRatio(reporter, "sha0/1MiB", "nettle_sha1/1MiB");
    benchmark::Shutdown();
    return 0;
}
