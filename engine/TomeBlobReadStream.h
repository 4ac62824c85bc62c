// TTomeBlobReadStream: a read-only stream over a row's blob value. It reads through the
// deferred reader, so a large value stored as it is goes from the file to the caller in
// the pieces asked for and is never held whole.
#pragma once

#include <memory>

#include "engine/TomeBlobStream.h"
#include "platform/dataset/Stream.h"

namespace tome {

class TTomeBlobReadStream : public dataset::TStream {
  public:
    explicit TTomeBlobReadStream(std::shared_ptr<TOptimBlobStream> blob) : blob_(std::move(blob)) {}

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, dataset::TSeekOrigin origin) override;
    int64_t Size() override { return blob_ ? static_cast<int64_t>(blob_->Size()) : 0; }
    void SetSize(int64_t size) override;

  private:
    std::shared_ptr<TOptimBlobStream> blob_;
    int64_t position_ = 0;
};

}  // namespace tome
