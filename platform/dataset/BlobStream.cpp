/*
 * Tells a write-back function what changed in a blob held in memory: Write and SetSize note the
 * first affected byte in from_ before the base changes the content, and Changed() passes it on and
 * resets it.
 */
#include "platform/dataset/BlobStream.h"

#include <algorithm>

#include "platform/dataset/DataSetMessages.h"
#include "platform/dataset/DatabaseError.h"

namespace dataset {

TBlobMemoryStream::TBlobMemoryStream(TBlobStreamMode mode, std::string value, TWriteBack writeBack)
    : TMemoryStream(mode == bmWrite ? std::string() : std::move(value)),
      mode_(mode),
      writeBack_(std::move(writeBack)) {
    // Reports the empty value at once, even if nothing is written later.
    if (mode_ == bmWrite)
        Changed();
}

int64_t TBlobMemoryStream::Write(const void* buffer, int64_t count) {
    if (mode_ == bmRead)
        DatabaseError(msg::SStreamWriteError);
    // A write at position 10 into 6 bytes gives 6, the end of the bytes that stay.
    from_ = size_t(std::min(Size(), Position()));
    return TMemoryStream::Write(buffer, count);
}

void TBlobMemoryStream::SetSize(int64_t size) {
    if (mode_ == bmRead)
        DatabaseError(msg::SStreamWriteError);
    from_ = size_t(std::clamp<int64_t>(size, 0, Size()));
    TMemoryStream::SetSize(size);
}

void TBlobMemoryStream::Changed() {
    const size_t from = from_;
    from_ = 0;
    if (mode_ != bmRead && writeBack_)
        writeBack_(Bytes(), from);
}

}  // namespace dataset
