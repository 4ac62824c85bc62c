#include "engine/TomeBlobStream.h"

#include <algorithm>
#include <cstring>

#include "engine/TomeBytes.h"
#include "engine/TomeFileIO.h"

namespace tome {

std::string LoadBlob(TTomeFileIO& file, int64_t descriptorPosition, bool raw) {
    uint8_t d[kBlobDescriptorSize];
    TTomeStream& s = file.Stream();
    s.Read(descriptorPosition, d, sizeof d);
    const int32_t offset = GetInt32(d);
    const int32_t length = GetInt32(d + 4);
    // A damaged length must not allocate far more than the file holds.
    if (offset < 0 || length < 0 || (length > (1 << 20) && static_cast<int64_t>(offset) + length > s.Size()))
        StreamReadError("a value of " + std::to_string(length) + " bytes at offset " +
                        std::to_string(offset) + " lies outside " + file.FileName());
    std::string value(static_cast<size_t>(length), '\0');
    s.Read(offset, value.data(), value.size());
    file.DecodeBlob(value, raw);
    return value;
}

namespace {
// Values from this size on are read where they lie instead of being loaded whole.
constexpr int32_t kDirectReadSize = 4 << 20;
// Compressed values shorter than this cannot unpack to kDirectReadSize bytes.
constexpr int32_t kShortestLargePacked = kDirectReadSize / 1024;

// The size the stored value decodes to; for a compressed value (that may be large) from
// its length header: deciphering the first piece on its own gives the bytes the whole
// value's deciphering starts with.
int64_t plainSize(TTomeFileIO& file, int32_t offset, int32_t length, bool raw) {
    if (raw || !file.Options().BlobCompression)
        return length;
    if (length < kShortestLargePacked)
        return 0;
    char head[4096];
    file.Stream().Read(offset, head, sizeof head);
    file.DecodeSlot(head, sizeof head, raw);
    const int32_t size = GetInt32(head);
    return size < 0 ? int64_t(length) - 4 : size;
}
}  // namespace

const std::string& TOptimBlobStream::Value() {
    if (!loaded_) {
        loaded_ = true;
        try {
            if (source_) {
                value_.assign(static_cast<size_t>(source_->Size()), '\0');
                source_->Read(0, value_.data(), value_.size());
            } else
                value_ = LoadBlob(*file_, descriptorPosition_, raw_);
        } catch (...) {
            value_.clear();
        }
        source_.reset();
    }
    return value_;
}

bool TOptimBlobStream::readsInFile() {
    if (direct_ < 0) {
        direct_ = 0;
        if (!loaded_ && file_) {
            try {
                uint8_t d[kBlobDescriptorSize];
                file_->Stream().Read(descriptorPosition_, d, sizeof d);
                const int32_t offset = GetInt32(d), length = GetInt32(d + 4);
                const bool inside =
                    offset >= 0 && length >= 0 && int64_t(offset) + length <= file_->Stream().Size();
                std::optional<TTomeBlobCoding> coding;
                if (inside && plainSize(*file_, offset, length, raw_) >= kDirectReadSize &&
                    (coding = file_->PieceCoding(raw_))) {
                    decoder_ = std::make_unique<TTomeBlobDecoder>(std::move(*coding), *file_, offset, length);
                    decoder_->Size();  // a damaged header is an error of the load, as for a loaded value
                    direct_ = 1;
                }
            } catch (...) {
                decoder_.reset();
            }
        }
    }
    return direct_ > 0 && !loaded_;
}

size_t TOptimBlobStream::Size() {
    if (source_ && !loaded_)
        return static_cast<size_t>(source_->Size());
    return readsInFile() ? static_cast<size_t>(decoder_->Size()) : Value().size();
}

size_t TOptimBlobStream::Read(size_t position, void* buffer, size_t length) {
    if ((source_ && !loaded_) || readsInFile()) {
        const size_t size = Size();
        if (position >= size)
            return 0;
        const size_t n = std::min(length, size - position);
        if (source_) {
            source_->Read(static_cast<int64_t>(position), buffer, n);
            return n;
        }
        return decoder_->Read(static_cast<int64_t>(position), buffer, n);
    }
    const std::string& v = Value();
    if (position >= v.size())
        return 0;
    const size_t n = std::min(length, v.size() - position);
    std::memcpy(buffer, v.data() + position, n);
    return n;
}

void TOptimBlobStream::SetValue(std::string value) {
    value_ = std::move(value);
    loaded_ = true;
    file_ = nullptr;
    source_.reset();
}

bool TOptimBlobStream::Patch(const std::string& content, size_t from, size_t size) {
    if (!loaded_ || file_ || source_ || value_.size() != size || from > std::min(size, content.size()))
        return false;
    value_.resize(content.size());
    std::memcpy(value_.data() + from, content.data() + from, content.size() - from);
    return true;
}

void TOptimBlobStream::SetSource(std::shared_ptr<TTomeBlobSource> source) {
    value_.clear();
    loaded_ = false;
    file_ = nullptr;
    source_ = std::move(source);
}

}  // namespace tome
