// The in-memory stream over a blob field's value. Read mode starts with a copy of the
// value; write mode starts empty and empties the value; in write and read-write modes
// every change copies the whole content back through the write-back function at once.
#pragma once

#include <functional>
#include <string>

#include "platform/dataset/Stream.h"

namespace dataset {

enum TBlobStreamMode { bmRead, bmWrite, bmReadWrite };

class TBlobMemoryStream : public TMemoryStream {
  public:
    using TWriteBack = std::function<void(const std::string& content)>;

    TBlobMemoryStream(TBlobStreamMode mode, std::string value, TWriteBack writeBack);

    int64_t Write(const void* buffer, int64_t count) override;
    void SetSize(int64_t size) override;
    TBlobStreamMode Mode() const { return mode_; }

  protected:
    void Changed() override;

  private:
    TBlobStreamMode mode_;
    TWriteBack writeBack_;
};

}  // namespace dataset
