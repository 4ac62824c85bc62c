// The one interface through which the engine touches a database file. Disk files,
// memory streams and the fault-injecting wrapper of the tests implement it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tome {

class TTomeStream {
  public:
    virtual ~TTomeStream() = default;

    // Reads exactly `length` bytes at `offset`; "Stream read error" when the file is shorter.
    virtual void Read(int64_t offset, void* buffer, size_t length) = 0;
    // Writes exactly `length` bytes at `offset`; "Stream write error" on failure.
    virtual void Write(int64_t offset, const void* buffer, size_t length) = 0;
    // Current size of the file, including what other processes appended.
    virtual int64_t Size() = 0;
    // Forces written data to disk when anything was written since the last flush.
    virtual void Flush() = 0;
    // Whether anything was written since the last flush.
    virtual bool Dirty() const = 0;
    // The storage lock (byte 1 of the file): one non-blocking attempt, and its release.
    virtual bool TryLock() = 0;
    virtual void Unlock() = 0;
    // A hint: `length` bytes at each offset (ascending) will be read soon. A disk file
    // starts reading the pages it does not hold yet, all at once; others ignore it.
    virtual void WillRead(const std::vector<int64_t>& offsets, size_t length) {
        (void)offsets;
        (void)length;
    }
    // A hint: most of the file will be read, about in file order (a rebuild). A disk file
    // then reads ahead in large runs; others ignore it.
    virtual void WillReadInOrder() {}
};

// Test seam: every stream the engine opens passes through this function, which may wrap it.
using TTomeStreamWrapper = std::function<std::shared_ptr<TTomeStream>(std::shared_ptr<TTomeStream>)>;
void SetStreamWrapper(TTomeStreamWrapper wrapper);  // empty function: no wrapping
std::shared_ptr<TTomeStream> WrapStream(std::shared_ptr<TTomeStream> stream);

// "Stream read error" / "Stream write error", followed by what failed where when known.
[[noreturn]] void StreamReadError(const std::string& detail = "");
[[noreturn]] void StreamWriteError(const std::string& detail = "");

}  // namespace tome
