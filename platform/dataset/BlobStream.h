// The in-memory stream over a blob field's value. Read mode starts with a copy of the
// value; write mode starts empty and empties the value; in write and read-write modes
// every change reaches the write-back function at once, with the first byte it may have
// changed, so that a receiver that holds the content of the previous call copies only
// the bytes from there on.
#pragma once

#include <functional>
#include <string>

#include "platform/dataset/Stream.h"

namespace dataset {

enum TBlobStreamMode { bmRead, bmWrite, bmReadWrite };

class TBlobMemoryStream : public TMemoryStream {
  public:
    // `from`: the bytes of `content` before it are those of the previous call (at the
    // first call none are known).
    using TWriteBack = std::function<void(const std::string& content, size_t from)>;

    TBlobMemoryStream(TBlobStreamMode mode, std::string value, TWriteBack writeBack);

    int64_t Write(const void* buffer, int64_t count) override;
    void SetSize(int64_t size) override;
    TBlobStreamMode Mode() const { return mode_; }

  protected:
    void Changed() override;

  private:
    TBlobStreamMode mode_;
    TWriteBack writeBack_;
    size_t from_ = 0;  // first byte the change under way may touch
};

}  // namespace dataset
