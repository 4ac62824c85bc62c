// A database held in memory (medium mtMemory). The caller owns the stream and registers
// it; the database then names it ":" followed by the hexadecimal id handed out here.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/TomeStream.h"

namespace tome {

class TTomeMemoryStream : public TTomeStream {
  public:
    void Read(int64_t offset, void* buffer, size_t length) override;
    void Write(int64_t offset, const void* buffer, size_t length) override;
    int64_t Size() override { return static_cast<int64_t>(data_.size()); }
    void Flush() override {}
    bool Dirty() const override { return false; }
    bool TryLock() override { return true; }  // memory databases take no file lock
    void Unlock() override {}

    std::vector<uint8_t>& Data() { return data_; }

  private:
    std::vector<uint8_t> data_;
};

// Registers the stream and returns its database name (":" and upper-case hex digits).
std::string RegisterMemoryStream(const std::shared_ptr<TTomeMemoryStream>& stream);
void UnregisterMemoryStream(const std::string& name);
// Whether the name has the form of a memory database name.
bool IsMemoryDatabaseName(const std::string& name);
// The registered stream of a valid name, or null.
std::shared_ptr<TTomeMemoryStream> FindMemoryStream(const std::string& name);

}  // namespace tome
