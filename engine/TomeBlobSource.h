// TTomeBlobSource: the bytes of a blob value that stay where they are (a file, say) and
// are read piece by piece while the row is written, so that a large value is never held
// in memory whole.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tome {

class TTomeBlobSource {
  public:
    virtual ~TTomeBlobSource() = default;
    virtual int64_t Size() const = 0;
    // Reads exactly `length` bytes at `position`; throws when it cannot.
    virtual void Read(int64_t position, void* buffer, size_t length) = 0;
};

}  // namespace tome
