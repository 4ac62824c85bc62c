// TOptimBlobStream: a blob value read only when first used. It knows where the row's
// blob descriptor lies; the first access reads the descriptor and the stored bytes and
// decodes them. Errors of that load are not reported: the value is then empty.
// A large value stored as it is (neither compressed nor encrypted) is not loaded by Size
// and Read: they take its length from the descriptor and read its bytes in the file.
// A value can also stand in a source (a file) until the row is written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/TomeBlobSource.h"

namespace tome {

class TTomeFileIO;

class TOptimBlobStream {
  public:
    // The file must outlive the stream's first access.
    TOptimBlobStream(TTomeFileIO* file, int64_t descriptorPosition, bool raw)
        : file_(file), descriptorPosition_(descriptorPosition), raw_(raw) {}

    // The value, loaded on first use.
    const std::string& Value();
    size_t Size();
    // Reads up to `length` bytes at `position`; returns the number read. A read in the
    // file that fails raises the stream's error.
    size_t Read(size_t position, void* buffer, size_t length);
    // Replacing the value cancels the deferred load.
    void SetValue(std::string value);
    // The value is the bytes of `source`, read when the row is written (or on Value()).
    void SetSource(std::shared_ptr<TTomeBlobSource> source);
    const std::shared_ptr<TTomeBlobSource>& Source() const { return source_; }
    // Hands the value over without a copy (the stream is left empty); SetValue gives it back.
    std::string TakeValue() {
        Value();
        return std::move(value_);
    }
    bool Loaded() const { return loaded_; }
    // Whether the value is the one stored in the file (never replaced).
    bool IsStoredValue() const { return file_ != nullptr; }

  private:
    // Whether Size and Read go to the file (a large value stored as it is, not loaded).
    bool readsInFile();

    TTomeFileIO* file_;
    int64_t descriptorPosition_;
    bool raw_;
    bool loaded_ = false;
    std::string value_;
    std::shared_ptr<TTomeBlobSource> source_;
    int8_t direct_ = -1;  // readsInFile: -1 not asked yet
    int32_t storedOffset_ = 0, storedLength_ = 0;
};

// Reads and decodes the blob whose descriptor lies at `descriptorPosition`; stream errors
// for a descriptor that points outside the file.
std::string LoadBlob(TTomeFileIO& file, int64_t descriptorPosition, bool raw);

}  // namespace tome
