// Large blob values coded piece by piece: the encoder takes the plain bytes of a value
// from its source and hands out the stored bytes in order; the decoder reads the stored
// bytes in the file in order and gives back the plain ones. Both give the bytes of the
// whole-value transformations (zlib's stream; the cipher chain carried from the initial
// vector across pieces whose sizes are multiples of every block size), so a value is
// never held whole in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/TomeBlobSource.h"

namespace tome {

class TEncryptAlgo;
class TTomeFileIO;
struct TTomeProgressEvents;

// How a file codes the blobs of one field: compression at a zlib level, encryption with
// a cipher object of its own (null: not encrypted).
struct TTomeBlobCoding {
    bool Compress = false;
    int ZlibLevel = 0;
    std::shared_ptr<TEncryptAlgo> Cipher;
    const TTomeProgressEvents* Events = nullptr;
};

// Receives the stored bytes in order; `at` is their position in the stored value.
using TTomeStoredSink = std::function<void(int64_t at, const char* data, size_t length)>;

// Encodes the bytes of `source` into their stored form, handing them to `sink`; returns
// the stored length. A value that does not deflate to fewer bytes is stored under its
// negative length after all, written again from the start (never longer than 4 + size).
int64_t EncodeBlobPieces(const TTomeBlobCoding& coding, TTomeBlobSource& source, const TTomeStoredSink& sink);

// The plain bytes of the stored value of `length` bytes at `offset` of the file, read
// sequentially (each piece through the file's stream of the moment, so that a closed file
// raises its error):
// a read behind the last one starts again from the beginning, one ahead decodes the
// bytes in between. Errors of the file and of a damaged value raise the stream's read error.
class TTomeBlobDecoder {
  public:
    TTomeBlobDecoder(TTomeBlobCoding coding, TTomeFileIO& file, int64_t offset, int64_t length);
    ~TTomeBlobDecoder();
    TTomeBlobDecoder(const TTomeBlobDecoder&) = delete;
    TTomeBlobDecoder& operator=(const TTomeBlobDecoder&) = delete;

    int64_t Size();
    size_t Read(int64_t position, void* buffer, size_t length);

  private:
    struct State;
    void restart();
    // Up to `length` plain bytes at the current position; 0 at the end.
    size_t next(char* buffer, size_t length);
    // Deciphered stored bytes: whether some are at hand (the next piece read when needed),
    // and up to `length` of them.
    bool refill();
    void finishStream();
    size_t nextStored(char* buffer, size_t length);

    TTomeBlobCoding coding_;
    TTomeFileIO& file_;
    int64_t offset_, length_;
    std::unique_ptr<State> state_;
};

}  // namespace tome
