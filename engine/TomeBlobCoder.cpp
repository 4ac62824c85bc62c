#include "engine/TomeBlobCoder.h"

#include <zlib.h>

#include <algorithm>
#include <string>

#include "crypto/EncryptBase.h"
#include "engine/TomeBytes.h"
#include "engine/TomeCompress.h"
#include "engine/TomeDataProcess.h"
#include "engine/TomeEncrypt.h"
#include "engine/TomeFileIO.h"
#include "platform/dataset/DatabaseError.h"

namespace tome {

namespace {
// Plain bytes are taken from a source in pieces of this size.
constexpr size_t kSourcePiece = 1 << 20;
// Stored bytes are ciphered in pieces of this size, a multiple of every block size, so
// that the chain runs as over one buffer; read in pieces this large, they come from the
// file without staying mapped into the program's memory.
constexpr size_t kStoredPiece = 1 << 20;
// Ciphers a piece in place; a cipher without key refuses as access without password.
void cipherPiece(TEncryptAlgo& cipher, char* data, size_t length, bool decode) {
    try {
        if (decode)
            cipher.DecodeBuffer(data, data, length);
        else
            cipher.EncodeBuffer(data, data, length);
    } catch (const crypto::EEncryptException&) {
        dataset::DatabaseError("Access denied");
    }
}

void report(const TTomeProgressEvent& event, int64_t done, int64_t total) {
    if (event)
        event(ProgressPercent(size_t(done), size_t(total)));
}

// Collects stored bytes, enciphers them piece by piece and hands them to the sink.
class TStoredWriter {
  public:
    TStoredWriter(const TTomeBlobCoding& coding, const TTomeStoredSink& sink)
        : cipher_(coding.Cipher.get()), sink_(sink) {
        buffer_.reserve(kStoredPiece);
        if (cipher_)
            cipher_->Done();
    }
    void Put(const char* data, size_t length) {
        while (length > 0) {
            const size_t n = std::min(length, kStoredPiece - buffer_.size());
            buffer_.append(data, n);
            data += n;
            length -= n;
            if (buffer_.size() == kStoredPiece)
                flush();
        }
    }
    int64_t Finish() {
        flush();
        return at_;
    }

  private:
    void flush() {
        if (buffer_.empty())
            return;
        if (cipher_)
            cipherPiece(*cipher_, buffer_.data(), buffer_.size(), false);
        sink_(at_, buffer_.data(), buffer_.size());
        at_ += int64_t(buffer_.size());
        buffer_.clear();
    }
    TEncryptAlgo* cipher_;
    const TTomeStoredSink& sink_;
    std::string buffer_;
    int64_t at_ = 0;
};

void putLength(TStoredWriter& w, int32_t n) {
    char header[4];
    PutInt32(header, n);
    w.Put(header, sizeof header);
}

// Calls `use(piece, n)` for the source's bytes in order.
template <class Use>
void forSourcePieces(TTomeBlobSource& source, const TTomeBlobCoding& coding, Use use) {
    const int64_t size = source.Size();
    std::string piece(size_t(std::min<int64_t>(kSourcePiece, size)), '\0');
    for (int64_t at = 0; at < size;) {
        const size_t n = size_t(std::min<int64_t>(int64_t(piece.size()), size - at));
        source.Read(at, piece.data(), n);
        at += int64_t(n);
        use(piece.data(), n, at == size);
        if (coding.Events && coding.Compress)
            report(coding.Events->OnCompressProgress, at, size);
        if (coding.Events && coding.Cipher)
            report(coding.Events->OnEncryptProgress, at, size);
    }
}

// The zlib stream of the source after the header n; false when it would not be shorter
// than n bytes (the writer then holds an unfinished attempt).
bool writeDeflated(const TTomeBlobCoding& coding, TTomeBlobSource& source, TStoredWriter& w) {
    const int64_t size = source.Size();
    z_stream z{};
    if (deflateInit(&z, coding.ZlibLevel) != Z_OK)
        dataset::DatabaseError("General error");
    struct End {
        z_stream& z;
        ~End() { deflateEnd(&z); }
    } end{z};
    putLength(w, int32_t(size));
    std::string out(kStoredPiece, '\0');
    int64_t packed = 0;
    bool shorter = true;
    forSourcePieces(source, coding, [&](char* piece, size_t n, bool last) {
        if (!shorter)
            return;
        z.next_in = reinterpret_cast<Bytef*>(piece);
        z.avail_in = uInt(n);
        int rc = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            if (rc == Z_STREAM_ERROR)
                dataset::DatabaseError("General error");
            const size_t produced = out.size() - z.avail_out;
            packed += int64_t(produced);
            if (packed >= size) {
                shorter = false;
                return;
            }
            w.Put(out.data(), produced);
        } while (z.avail_out == 0 || (last && rc != Z_STREAM_END));
    });
    return shorter;
}
}  // namespace

int64_t EncodeBlobPieces(const TTomeBlobCoding& coding, TTomeBlobSource& source,
                         const TTomeStoredSink& sink) {
    const int64_t size = source.Size();
    if (size == 0)
        return 0;
    if (coding.Compress) {
        TStoredWriter w(coding, sink);
        if (writeDeflated(coding, source, w))
            return w.Finish();
    }
    // As it is, or under the negative length when compressing does not pay.
    TStoredWriter w(coding, sink);
    if (coding.Compress)
        putLength(w, -int32_t(size));
    forSourcePieces(source, coding, [&](char* piece, size_t n, bool) { w.Put(piece, n); });
    return w.Finish();
}

struct TTomeBlobDecoder::State {
    ~State() {
        if (inflating)
            inflateEnd(&z);
    }
    int64_t storedAt = 0;  // stored bytes read from the file
    std::string stored;    // deciphered stored bytes from `used` on not taken yet
    size_t used = 0;
    int64_t plainAt = 0;  // plain bytes given out
    int64_t size = -1;    // plain size, once the header is read
    bool headerRead = false;
    bool storedAsIs = false;  // a compressed file's value under its negative length
    z_stream z{};
    bool inflating = false;
};

TTomeBlobDecoder::TTomeBlobDecoder(TTomeBlobCoding coding, TTomeFileIO& file, int64_t offset, int64_t length)
    : coding_(std::move(coding)), file_(file), offset_(offset), length_(length) {
    restart();
}

TTomeBlobDecoder::~TTomeBlobDecoder() = default;

void TTomeBlobDecoder::restart() {
    state_ = std::make_unique<State>();
    if (coding_.Cipher)
        coding_.Cipher->Done();
}

bool TTomeBlobDecoder::refill() {
    State& s = *state_;
    if (s.used < s.stored.size())
        return true;
    const size_t n = size_t(std::min<int64_t>(kStoredPiece, length_ - s.storedAt));
    if (n == 0)
        return false;
    s.stored.resize(n);
    file_.Stream().Read(offset_ + s.storedAt, s.stored.data(), n);
    if (coding_.Cipher)
        cipherPiece(*coding_.Cipher, s.stored.data(), n, true);
    s.storedAt += int64_t(n);
    s.used = 0;
    return true;
}

size_t TTomeBlobDecoder::nextStored(char* buffer, size_t length) {
    State& s = *state_;
    if (!coding_.Cipher && s.used == s.stored.size()) {
        // Bytes that need no deciphering go from the file to the caller at once.
        const size_t n = size_t(std::min<int64_t>(int64_t(length), length_ - s.storedAt));
        file_.Stream().Read(offset_ + s.storedAt, buffer, n);
        s.storedAt += int64_t(n);
        return n;
    }
    if (!refill())
        return 0;
    const size_t n = std::min(length, s.stored.size() - s.used);
    std::copy_n(s.stored.data() + s.used, n, buffer);
    s.used += n;
    return n;
}

int64_t TTomeBlobDecoder::Size() {
    State& s = *state_;
    if (!coding_.Compress)
        return length_;
    if (!s.headerRead) {
        s.headerRead = true;
        s.size = 0;
        if (length_ == 0)
            return 0;
        char header[4];
        for (size_t got = 0, n = 1; got < sizeof header && n > 0; got += n)
            if ((n = nextStored(header + got, sizeof header - got)) == 0)
                UnpackError();
        const int32_t n = GetInt32(header);
        const int64_t packed = length_ - 4;
        s.storedAsIs = n < 0;
        if (s.storedAsIs) {
            s.size = packed;
        } else {
            if (int64_t(n) > packed * kMaxInflateRatio + 64)
                UnpackError();
            if (inflateInit(&s.z) != Z_OK)
                StreamReadError();
            s.inflating = true;
            s.size = n;
        }
    }
    return s.size;
}

size_t TTomeBlobDecoder::next(char* buffer, size_t length) {
    State& s = *state_;
    const int64_t size = Size();
    length = size_t(std::min<int64_t>(std::min<int64_t>(int64_t(length), 1 << 30), size - s.plainAt));
    if (length == 0)
        return 0;
    if (!coding_.Compress || s.storedAsIs) {
        const size_t n = nextStored(buffer, length);
        s.plainAt += int64_t(n);
        return n;
    }
    z_stream& z = s.z;
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = uInt(length);
    while (z.avail_out > 0) {
        const bool more = refill();
        z.next_in = reinterpret_cast<Bytef*>(s.stored.data() + s.used);
        z.avail_in = more ? uInt(s.stored.size() - s.used) : 0;
        const uInt before = z.avail_in;
        const int rc = inflate(&z, Z_NO_FLUSH);
        s.used += before - z.avail_in;
        if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR) || (rc == Z_BUF_ERROR && !more))
            break;
    }
    const size_t n = length - z.avail_out;
    if (n < length)
        UnpackError();
    s.plainAt += int64_t(n);
    if (s.plainAt == size)
        finishStream();
    return n;
}

// With the announced bytes given out, the zlib stream must end there with a good checksum,
// as for a value unpacked whole.
void TTomeBlobDecoder::finishStream() {
    State& s = *state_;
    z_stream& z = s.z;
    char extra;
    for (;;) {
        const bool more = refill();
        z.next_in = reinterpret_cast<Bytef*>(s.stored.data() + s.used);
        z.avail_in = more ? uInt(s.stored.size() - s.used) : 0;
        z.next_out = reinterpret_cast<Bytef*>(&extra);
        z.avail_out = 1;
        const uInt before = z.avail_in;
        const int rc = inflate(&z, Z_NO_FLUSH);
        s.used += before - z.avail_in;
        if (rc == Z_STREAM_END && z.avail_out == 1)
            return;
        if (z.avail_out == 0 || rc != Z_OK || !more)
            UnpackError();
    }
}

size_t TTomeBlobDecoder::Read(int64_t position, void* buffer, size_t length) {
    if (position < state_->plainAt)
        restart();
    std::string skip;
    while (state_->plainAt < position) {
        skip.resize(kStoredPiece);
        if (next(skip.data(), size_t(std::min<int64_t>(int64_t(skip.size()), position - state_->plainAt))) ==
            0)
            return 0;
    }
    size_t done = 0;
    for (size_t n = 1; done < length && n > 0; done += n)
        n = next(static_cast<char*>(buffer) + done, length - done);
    return done;
}

}  // namespace tome
