// TOptimBlobStream: a blob value read only when first used. It knows where the row's
// blob descriptor lies; the first access reads the descriptor and the stored bytes and
// decodes them. Errors of that load are not reported: the value is then empty.
// A large value is not loaded by Size and Read: they take its length from the descriptor
// (or from the header of a compressed value) and read its bytes in the file, decoding
// them piece by piece when the file compresses or encrypts its blobs.
// A value can also stand in a source (a file) until the row is written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/TomeBlobCoder.h"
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
    // Takes `content` in place of a value of `size` bytes set before whose bytes up to
    // `from` it keeps; false (nothing changed) when the value is not such a one.
    bool Patch(const std::string& content, size_t from, size_t size);
    // The value is the bytes of `source`, read when the row is written (or on Value()).
    void SetSource(std::shared_ptr<TTomeBlobSource> source);
    const std::shared_ptr<TTomeBlobSource>& Source() const { return source_; }
    // Hands the value over without a copy (the stream is left empty); SetValue gives it back.
    std::string TakeValue() {
        Value();
        return std::move(value_);
    }
    bool Loaded() const { return loaded_; }
    // Whether Size and Read take the value piece by piece from the file (a large stored
    // value whose reading could start) rather than loading it whole.
    bool ReadsInPieces() { return readsInFile(); }
    // Whether the value is the one stored in the file (never replaced).
    bool IsStoredValue() const { return file_ != nullptr; }

  private:
    // Whether Size and Read go to the file (a large value, not loaded).
    bool readsInFile();

    TTomeFileIO* file_;
    int64_t descriptorPosition_;
    bool raw_;
    bool loaded_ = false;
    std::string value_;
    std::shared_ptr<TTomeBlobSource> source_;
    int8_t direct_ = -1;  // readsInFile: -1 not asked yet
    std::unique_ptr<TTomeBlobDecoder> decoder_;
};

// Reads and decodes the blob whose descriptor lies at `descriptorPosition`; stream errors
// for a descriptor that points outside the file.
std::string LoadBlob(TTomeFileIO& file, int64_t descriptorPosition, bool raw);

}  // namespace tome
