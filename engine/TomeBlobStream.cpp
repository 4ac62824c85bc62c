#include "engine/TomeBlobStream.h"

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
        StreamReadError();
    std::string value(static_cast<size_t>(length), '\0');
    s.Read(offset, value.data(), value.size());
    file.DecodeBlob(value, raw);
    return value;
}

const std::string& TOptimBlobStream::Value() {
    if (!loaded_) {
        loaded_ = true;
        try {
            value_ = LoadBlob(*file_, descriptorPosition_, raw_);
        } catch (...) {
            value_.clear();
        }
    }
    return value_;
}

size_t TOptimBlobStream::Read(size_t position, void* buffer, size_t length) {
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
}

}  // namespace tome
