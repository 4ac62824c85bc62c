// A stream over a file that only this process writes (the new file of a rebuild): writes
// gather in memory blocks and reach the file in large pieces in file order, when the
// blocks held pass a limit and on Flush. Reads see the gathered bytes. What is not
// flushed when the stream is dropped never reaches the file.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/TomeStream.h"

namespace tome {

class TTomeBufferedStream : public TTomeStream {
  public:
    explicit TTomeBufferedStream(std::shared_ptr<TTomeStream> inner, size_t limit = kDefaultLimit);

    void Read(int64_t offset, void* buffer, size_t length) override;
    void Write(int64_t offset, const void* buffer, size_t length) override;
    int64_t Size() override { return size_; }
    void Flush() override;
    bool Dirty() const override { return !blocks_.empty() || inner_->Dirty(); }
    bool TryLock() override { return inner_->TryLock(); }
    void Unlock() override { inner_->Unlock(); }

    static constexpr size_t kBlockSize = 128 << 10;
    static constexpr size_t kDefaultLimit = 8 << 20;

  private:
    uint8_t* blockFor(int64_t index);
    void writeOut();

    std::shared_ptr<TTomeStream> inner_;
    size_t limit_;
    std::unordered_map<int64_t, std::unique_ptr<uint8_t[]>> blocks_;  // by block number
    std::vector<std::unique_ptr<uint8_t[]>> spare_;                   // written out, for reuse
    int64_t innerSize_;                                               // bytes the file itself holds
    int64_t size_;  // bytes the file holds once the blocks are written out
};

}  // namespace tome
