/*
 * Keeps a read position over a shared blob: Read advances it, Seek moves it, and both ways of
 * changing the value raise an error.
 */
#include "engine/TomeBlobReadStream.h"

#include <algorithm>

#include "platform/dataset/DataSetMessages.h"
#include "platform/dataset/DatabaseError.h"

namespace tome {

int64_t TTomeBlobReadStream::Read(void* buffer, int64_t count) {
    if (!blob_ || count <= 0)
        return 0;
    // May return fewer bytes than asked for near the end; if it throws, position_ stays where it
    // was.
    const size_t n = blob_->Read(static_cast<size_t>(position_), buffer, static_cast<size_t>(count));
    position_ += static_cast<int64_t>(n);
    return static_cast<int64_t>(n);
}

int64_t TTomeBlobReadStream::Write(const void*, int64_t) {
    dataset::DatabaseError(dataset::msg::SStreamWriteError);
}

int64_t TTomeBlobReadStream::Seek(int64_t offset, dataset::TSeekOrigin origin) {
    const int64_t base = origin == dataset::TSeekOrigin::soBeginning ? 0
                         : origin == dataset::TSeekOrigin::soCurrent ? position_
                                                                     : Size();
    // A target before the start becomes 0, but one past the end is kept: in a 10-byte value, -15
    // from the end gives 0, while 12 from the beginning stays 12 and the next Read returns 0.
    position_ = std::max<int64_t>(0, base + offset);
    return position_;
}

void TTomeBlobReadStream::SetSize(int64_t) {
    dataset::DatabaseError(dataset::msg::SStreamWriteError);
}

}  // namespace tome
