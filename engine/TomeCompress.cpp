#include "engine/TomeCompress.h"

#include <zlib.h>

#include <cstring>

#include "engine/TomeBytes.h"
#include "engine/TomeNames.h"
#include "engine/TomeStream.h"
#include "platform/dataset/DatabaseError.h"

namespace tome {

namespace {
constexpr size_t kProgressStep = 64 * 1024;
// The largest ratio deflate reaches; a header announcing more is damaged.
constexpr int64_t kMaxInflateRatio = 1032;

std::unique_ptr<TCompressAlgo> makeZlib(const TTomeProgressEvents* owner) {
    return std::make_unique<TCompAlgo_Zlib>(owner);
}

TAlgoRegistry<TCompressAlgo>& registry() {
    static TAlgoRegistry<TCompressAlgo> r({{"ZLIB", &makeZlib}});
    return r;
}
}  // namespace

int TCompAlgo_Zlib::zlibLevel() const {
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

void TCompAlgo_Zlib::EncodeStream(const std::string& source, std::string& dest) {
    const size_t n = source.size();
    dest.clear();
    if (n == 0)
        return;
    z_stream z{};
    if (deflateInit(&z, zlibLevel()) != Z_OK)
        dataset::DatabaseError("General error");
    const uLong bound = deflateBound(&z, static_cast<uLong>(n));
    dest.resize(4 + bound);
    PutInt32(dest.data(), static_cast<int32_t>(n));
    z.next_out = reinterpret_cast<Bytef*>(dest.data() + 4);
    z.avail_out = static_cast<uInt>(bound);
    size_t consumed = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        const size_t step = std::min(kProgressStep, n - consumed);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(source.data() + consumed));
        z.avail_in = static_cast<uInt>(step);
        const bool last = consumed + step == n;
        rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        if (rc == Z_STREAM_ERROR || (rc == Z_BUF_ERROR && last)) {
            deflateEnd(&z);
            dataset::DatabaseError("General error");
        }
        consumed += step - z.avail_in;
        reportEncode(ProgressPercent(consumed, n));
    }
    const size_t packed = z.total_out;
    deflateEnd(&z);
    if (packed < n) {
        dest.resize(4 + packed);
        return;
    }
    // Compressing did not pay: the raw bytes under a negative length.
    dest.resize(4 + n);
    PutInt32(dest.data(), -static_cast<int32_t>(n));
    std::memcpy(dest.data() + 4, source.data(), n);
}

void TCompAlgo_Zlib::DecodeStream(const std::string& source, std::string& dest) {
    if (source.empty()) {
        dest.clear();
        return;
    }
    if (source.size() < 4)
        StreamReadError();
    const int32_t n = GetInt32(source.data());
    if (n < 0) {
        dest.assign(source, 4, std::string::npos);
        return;
    }
    const int64_t packed = static_cast<int64_t>(source.size()) - 4;
    if (static_cast<int64_t>(n) > packed * kMaxInflateRatio + 64)
        StreamReadError();
    std::string out(static_cast<size_t>(n), '\0');
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        StreamReadError();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(source.data() + 4));
    z.avail_in = static_cast<uInt>(packed);
    size_t produced = 0;
    int rc = Z_OK;
    while (produced < static_cast<size_t>(n)) {
        const size_t step = std::min(kProgressStep, static_cast<size_t>(n) - produced);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        z.avail_out = static_cast<uInt>(step);
        rc = inflate(&z, Z_NO_FLUSH);
        produced += step - z.avail_out;
        reportDecode(ProgressPercent(produced, n));
        if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR) || (rc == Z_BUF_ERROR && z.avail_in == 0))
            break;
    }
    inflateEnd(&z);
    if (produced != static_cast<size_t>(n))
        StreamReadError();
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
