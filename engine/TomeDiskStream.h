// A database file on disk. Reads come from a shared memory mapping (coherent with the
// writes of every process on the same file); writes go through pwrite.
//
// Locks (open file description locks, so that every handle of a process holds its own):
//  - byte 0, held while the handle is open: shared normally, exclusive for an exclusive
//    opener, so an exclusive opener shuts out every other handle and vice versa;
//  - byte 1, the storage lock around each operation: exclusive on a writable handle,
//    shared on a handle of a write-protected file (which cannot hold an exclusive lock
//    on Linux; it still excludes every writer).
#pragma once

#include <string>
#include <vector>

#include "engine/TomeStream.h"

namespace tome {

class TTomeDiskStream : public TTomeStream {
  public:
    // Opens an existing file. `writable` opens it for writing when the file system allows;
    // `readOnly` refuses every write through this stream. "Cannot open file %s: REASON" on failure,
    // also when an exclusive opener holds the file or `exclusive` meets another opener.
    static std::unique_ptr<TTomeDiskStream> Open(const std::string& path, bool readOnly, bool exclusive);
    // Creates the file, replacing an existing one; EDatabaseError on failure.
    static std::unique_ptr<TTomeDiskStream> Create(const std::string& path);
    ~TTomeDiskStream() override;

    void Read(int64_t offset, void* buffer, size_t length) override;
    void Write(int64_t offset, const void* buffer, size_t length) override;
    int64_t Size() override;
    void Flush() override;
    bool Dirty() const override { return dirty_; }
    bool TryLock() override;
    void Unlock() override;
    void WillRead(const std::vector<int64_t>& offsets, size_t length) override;
    void WillReadInOrder() override;

  private:
    TTomeDiskStream(int fd, bool writableFd, bool readOnly, std::string path);
    // The stream's errors, naming the file and what failed.
    [[noreturn]] void readError(int64_t offset, size_t length) const;
    [[noreturn]] void writeError(int error) const;
    bool lockRange(int64_t start, short type);
    void remap(int64_t fileSize);
    bool mostlyResident(const std::vector<int64_t>& offsets, int64_t page);

    int fd_;
    bool writableFd_;
    bool readOnly_;
    std::string path_;
    bool dirty_ = false;
    unsigned char* map_ = nullptr;
    int64_t mapLength_ = 0;
    int64_t knownSize_ = 0;   // the file is at least this long
    bool locked_ = false;     // this handle holds the storage lock
    bool sizeExact_ = false;  // knownSize_ is the size, read under the lock held now
    bool inOrder_ = false;    // read ahead on the mapping (WillReadInOrder)
};

}  // namespace tome
