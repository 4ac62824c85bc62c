#include "platform/dataset/BlobStream.h"

#include "platform/dataset/DataSetMessages.h"
#include "platform/dataset/DatabaseError.h"

namespace dataset {

TBlobMemoryStream::TBlobMemoryStream(TBlobStreamMode mode, std::string value, TWriteBack writeBack)
    : TMemoryStream(mode == bmWrite ? std::string() : std::move(value)),
      mode_(mode),
      writeBack_(std::move(writeBack)) {
    if (mode_ == bmWrite)
        Changed();
}

int64_t TBlobMemoryStream::Write(const void* buffer, int64_t count) {
    if (mode_ == bmRead)
        DatabaseError(msg::SStreamWriteError);
    return TMemoryStream::Write(buffer, count);
}

void TBlobMemoryStream::SetSize(int64_t size) {
    if (mode_ == bmRead)
        DatabaseError(msg::SStreamWriteError);
    TMemoryStream::SetSize(size);
}

void TBlobMemoryStream::Changed() {
    if (mode_ != bmRead && writeBack_)
        writeBack_(Bytes());
}

}  // namespace dataset
