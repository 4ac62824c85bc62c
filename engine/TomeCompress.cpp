/*
 * Packs a value into bytes that carry their own length, and unpacks them again. EncodeStream picks
 * one of two coders by the value's size, then keeps either the packed or the raw bytes;
 * DecodeStream tells the two apart by the header's sign. Both coders leave the first four output
 * bytes free for that header, which is written once the outcome is known. Successive calls on one
 * object share its coder states, so it handles one value at a time.
 */
#include "engine/TomeCompress.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>

#include <cstring>

#include "engine/TomeBytes.h"
#include "engine/TomeNames.h"
#include "engine/TomeStream.h"
#include "platform/dataset/DatabaseError.h"

namespace tome {

namespace {
constexpr size_t kProgressStep = 64 * 1024;
// Values up to this size are coded in one call; longer ones as a stream with progress.
constexpr size_t kWholeValueLimit = 1 << 20;
// What zlib's default compression level stands for.
constexpr int kZlibDefaultLevel = 6;

std::unique_ptr<TCompressAlgo> makeZlib(const TTomeProgressEvents* owner) {
    return std::make_unique<TCompAlgo_Zlib>(owner);
}

// Built on the first call, so a registration made during another unit's static initialisation
// still finds it constructed.
TAlgoRegistry<TCompressAlgo>& registry() {
    static TAlgoRegistry<TCompressAlgo> r({{"ZLIB", &makeZlib}});
    return r;
}
}  // namespace

// The coder states, made on first use and kept for the next value.
struct TCompAlgo_Zlib::Coders {
    // zlib's end calls run only for streams that were initialised, which the two flags record;
    // libdeflate's free functions accept null and need no flag.
    ~Coders() {
        if (deflating)
            deflateEnd(&deflater);
        if (inflating)
            inflateEnd(&inflater);
        libdeflate_free_compressor(compressor);
        libdeflate_free_decompressor(decompressor);
    }
    z_stream deflater{};
    bool deflating = false;
    int deflaterLevel = 0;
    z_stream inflater{};
    bool inflating = false;
    libdeflate_compressor* compressor = nullptr;
    int compressorLevel = 0;
    libdeflate_decompressor* decompressor = nullptr;
};

TCompAlgo_Zlib::TCompAlgo_Zlib(const TTomeProgressEvents* owner)
    : TCompressAlgo(owner), coders_(std::make_unique<Coders>()) {}

TCompAlgo_Zlib::~TCompAlgo_Zlib() = default;

// Maps level_ to zlib's scale. Values outside 0 to 3 give 0, which only wraps the data in stored
// blocks; that output is longer than its input, so EncodeStream then keeps the raw form.
int TCompAlgo_Zlib::ZlibLevel() const {
    switch (level_) {
        case 0:
            return 9;
        case 1:
            return Z_DEFAULT_COMPRESSION;
        case 2:
        case 3:
            return 1;
        default:
            return 0;
    }
}

// The zlib stream of the whole source at dest + 4 in one call; its length.
size_t TCompAlgo_Zlib::deflateWhole(const std::string& source, std::string& dest) {
    Coders& c = *coders_;
    const int level = ZlibLevel() == Z_DEFAULT_COMPRESSION ? kZlibDefaultLevel : ZlibLevel();
    // A libdeflate compressor has its level fixed at allocation, so a changed level means a new
    // one.
    if (!c.compressor || c.compressorLevel != level) {
        libdeflate_free_compressor(c.compressor);
        c.compressor = libdeflate_alloc_compressor(level);
        c.compressorLevel = level;
        if (!c.compressor)
            dataset::DatabaseError("General error");
    }
    // The bound is room enough for the worst case; the unused tail stays in dest until
    // EncodeStream trims it.
    const size_t bound = libdeflate_zlib_compress_bound(c.compressor, source.size());
    dest.resize(4 + bound);
    const size_t packed =
        libdeflate_zlib_compress(c.compressor, source.data(), source.size(), dest.data() + 4, bound);
    if (packed == 0)
        dataset::DatabaseError("General error");
    reportEncode(100);
    return packed;
}

// The same through zlib's stream, reporting progress every step.
size_t TCompAlgo_Zlib::deflateStream(const std::string& source, std::string& dest) {
    Coders& c = *coders_;
    z_stream& z = c.deflater;
    // deflateReset keeps the level given at deflateInit, so a stream made for another level is
    // ended and set up again.
    if (c.deflating && c.deflaterLevel != ZlibLevel()) {
        deflateEnd(&z);
        c.deflating = false;
    }
    if (!c.deflating) {
        z = z_stream{};
        if (deflateInit(&z, ZlibLevel()) != Z_OK)
            dataset::DatabaseError("General error");
        c.deflating = true;
        c.deflaterLevel = ZlibLevel();
    } else if (deflateReset(&z) != Z_OK) {
        dataset::DatabaseError("General error");
    }
    const size_t n = source.size();
    const uLong bound = deflateBound(&z, static_cast<uLong>(n));
    dest.resize(4 + bound);
    z.next_out = reinterpret_cast<Bytef*>(dest.data() + 4);
    z.avail_out = static_cast<uInt>(bound);
    size_t consumed = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        const size_t step = std::min(kProgressStep, n - consumed);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(source.data() + consumed));
        z.avail_in = static_cast<uInt>(step);
        // Z_FINISH goes with the step that reaches the end. If each step is fully consumed,
        // 1048577 bytes take 16 steps of 65536, then one of a single byte that finishes the
        // stream.
        const bool last = consumed + step == n;
        rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        if (rc == Z_STREAM_ERROR || (rc == Z_BUF_ERROR && last))
            dataset::DatabaseError("General error");
        // Input that deflate left unread is not counted, so the next round offers it again.
        consumed += step - z.avail_in;
        reportEncode(ProgressPercent(consumed, n));
    }
    return z.total_out;
}

void TCompAlgo_Zlib::EncodeStream(const std::string& source, std::string& dest) {
    const size_t n = source.size();
    dest.clear();
    if (n == 0)
        return;
    const size_t packed = n <= kWholeValueLimit ? deflateWhole(source, dest) : deflateStream(source, dest);
    // Both forms carry the same four header bytes, so comparing packed with n is enough: 100 bytes
    // packed to 99 take 103, against 104 raw.
    if (packed < n) {
        PutInt32(dest.data(), static_cast<int32_t>(n));
        dest.resize(4 + packed);
        return;
    }
    // Compressing did not pay: the raw bytes under a negative length.
    dest.resize(4 + n);
    PutInt32(dest.data(), -static_cast<int32_t>(n));
    std::memcpy(dest.data() + 4, source.data(), n);
}

// Inflates in one call; false when the stream does not end at exactly out.size() bytes
// with a good checksum, which the stream path then judges.
bool TCompAlgo_Zlib::inflateWhole(const char* in, size_t packed, std::string& out) {
    Coders& c = *coders_;
    if (!c.decompressor && !(c.decompressor = libdeflate_alloc_decompressor()))
        return false;
    size_t produced = 0;
    // Given a place for the count, libdeflate reports success for a shorter output too, hence the
    // comparison with out.size().
    if (libdeflate_zlib_decompress(c.decompressor, in, packed, out.data(), out.size(), &produced) !=
            LIBDEFLATE_SUCCESS ||
        produced != out.size())
        return false;
    reportDecode(100);
    return true;
}

void UnpackError() {
    StreamReadError("a compressed value does not unpack to the length it announces");
}

void TCompAlgo_Zlib::inflateStream(const char* in, size_t packed, std::string& out) {
    Coders& c = *coders_;
    z_stream& z = c.inflater;
    if (!c.inflating) {
        z = z_stream{};
        if (inflateInit(&z) != Z_OK)
            StreamReadError();
        c.inflating = true;
    } else if (inflateReset(&z) != Z_OK) {
        StreamReadError();
    }
    const size_t n = out.size();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
    z.avail_in = static_cast<uInt>(packed);
    size_t produced = 0;
    int rc = Z_OK;
    while (produced < n) {
        const size_t step = std::min(kProgressStep, n - produced);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        z.avail_out = static_cast<uInt>(step);
        rc = inflate(&z, Z_NO_FLUSH);
        produced += step - z.avail_out;
        reportDecode(ProgressPercent(produced, n));
        // An early end, a data error or exhausted input stops the loop short of n. Without the
        // last test a truncated stream would keep returning Z_BUF_ERROR with produced unchanged,
        // and the loop would not end.
        if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR) || (rc == Z_BUF_ERROR && z.avail_in == 0))
            break;
    }
    if (produced != n)
        UnpackError();
}

void TCompAlgo_Zlib::DecodeStream(const std::string& source, std::string& dest) {
    if (source.empty()) {
        dest.clear();
        return;
    }
    if (source.size() < 4)
        UnpackError();
    const int32_t n = GetInt32(source.data());
    if (n < 0) {
        dest.assign(source, 4, std::string::npos);
        return;
    }
    const int64_t packed = static_cast<int64_t>(source.size()) - 4;
    // Checked before the buffer is allocated, so a damaged header cannot demand up to 2 GiB for a
    // few bytes. Ten packed bytes allow at most 10 * 1032 + 64 = 10384.
    if (static_cast<int64_t>(n) > packed * kMaxInflateRatio + 64)
        UnpackError();
    std::string out(static_cast<size_t>(n), '\0');
    // A failed whole-value try may have written part of out; inflateStream starts again from the
    // first byte.
    if (static_cast<size_t>(n) > kWholeValueLimit || !inflateWhole(source.data() + 4, packed, out))
        inflateStream(source.data() + 4, packed, out);
    dest = std::move(out);
}

const std::vector<TCompressAlgoEntry>& CompressAlgoNames() {
    return registry().Entries();
}

void RegisterCompressAlgo(TCompressAlgoClass algoClass, const std::string& name) {
    registry().Register(algoClass, name);
}

TCompressAlgoClass FindCompressAlgo(const std::string& name) {
    return registry().Find(name);
}

void TCompressMgr::SetAlgoName(const std::string& name) {
    TCompressAlgoClass cls = FindCompressAlgo(name);
    if (!cls)
        dataset::DatabaseErrorFmt("Compression algorithm module '%s' not found", name);
    selectAlgo(cls, &TTomeProgressEvents::OnCompressProgress, &TTomeProgressEvents::OnUncompressProgress);
}

void TCompressMgr::EncodeStream(const std::string& source, std::string& dest) {
    // TCompAlgo_Zlib clears its dest before it reads source, so the local result lets a caller
    // pass one string as both, and leaves dest as it was when coding throws.
    std::string out;
    algo().EncodeStream(source, out);
    dest = std::move(out);
}

void TCompressMgr::DecodeStream(const std::string& source, std::string& dest) {
    std::string out;
    algo().DecodeStream(source, out);
    dest = std::move(out);
}

}  // namespace tome
