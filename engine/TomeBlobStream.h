// TOptimBlobStream: a blob value read only when first used. It knows where the row's
// blob descriptor lies; the first access reads the descriptor and the stored bytes and
// decodes them. Errors of that load are not reported: the value is then empty.
#pragma once

#include <cstdint>
#include <string>

namespace tome {

class TTomeFileIO;

class TOptimBlobStream {
  public:
    // The file must outlive the stream's first access.
    TOptimBlobStream(TTomeFileIO* file, int64_t descriptorPosition, bool raw)
        : file_(file), descriptorPosition_(descriptorPosition), raw_(raw) {}

    // The value, loaded on first use.
    const std::string& Value();
    size_t Size() { return Value().size(); }
    // Reads up to `length` bytes at `position`; returns the number read.
    size_t Read(size_t position, void* buffer, size_t length);
    // Replacing the value cancels the deferred load.
    void SetValue(std::string value);
    bool Loaded() const { return loaded_; }
    // Whether the value is the one stored in the file (never replaced).
    bool IsStoredValue() const { return file_ != nullptr; }

  private:
    TTomeFileIO* file_;
    int64_t descriptorPosition_;
    bool raw_;
    bool loaded_ = false;
    std::string value_;
};

// Reads and decodes the blob whose descriptor lies at `descriptorPosition`; stream errors
// for a descriptor that points outside the file.
std::string LoadBlob(TTomeFileIO& file, int64_t descriptorPosition, bool raw);

}  // namespace tome
