#include "engine/TomeDiskStream.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/dataset/DatabaseError.h"

namespace tome {

namespace {
constexpr int64_t kMapSlack = 8 << 20;  // room to grow before the mapping is renewed
constexpr size_t kLargeRead = 1 << 20;

int64_t fileSizeOf(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0)
        StreamReadError();
    return st.st_size;
}
}  // namespace

TTomeDiskStream::TTomeDiskStream(int fd, bool writableFd, bool readOnly, std::string path)
    : fd_(fd), writableFd_(writableFd), readOnly_(readOnly), path_(std::move(path)) {}

void TTomeDiskStream::readError(int64_t offset, size_t length) const {
    StreamReadError(std::to_string(length) + " bytes at offset " + std::to_string(offset) + " of " + path_ +
                    ", which holds " + std::to_string(knownSize_) + " bytes");
}

void TTomeDiskStream::writeError(int error) const {
    StreamWriteError(path_ + ": " + std::strerror(error));
}

TTomeDiskStream::~TTomeDiskStream() {
    if (map_)
        munmap(map_, mapLength_);
    close(fd_);  // releases both locks of this handle
}

std::unique_ptr<TTomeDiskStream> TTomeDiskStream::Open(const std::string& path, bool readOnly,
                                                       bool exclusive) {
    bool writable = access(path.c_str(), W_OK) == 0;
    int fd = open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0 && writable) {
        writable = false;
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0)
        dataset::DatabaseErrorFmt("Cannot open file %s: %s", {path, std::strerror(errno)});
    std::unique_ptr<TTomeDiskStream> s(new TTomeDiskStream(fd, writable, readOnly || !writable, path));
    const short share = exclusive && writable ? F_WRLCK : F_RDLCK;
    if (!s->lockRange(0, share))
        dataset::DatabaseErrorFmt(exclusive ? "Cannot open file %s: another program has it open"
                                            : "Cannot open file %s: another program has it open exclusively "
                                              "(a compaction or password change may be running)",
                                  path);
    s->knownSize_ = fileSizeOf(fd);
    return s;
}

std::unique_ptr<TTomeDiskStream> TTomeDiskStream::Create(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        dataset::DatabaseErrorFmt("Cannot create file %s: %s", {path, std::strerror(errno)});
    return std::unique_ptr<TTomeDiskStream>(new TTomeDiskStream(fd, true, false, path));
}

bool TTomeDiskStream::lockRange(int64_t start, short type) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = 1;
    return fcntl(fd_, F_OFD_SETLK, &fl) == 0;
}

bool TTomeDiskStream::TryLock() {
    locked_ = lockRange(1, writableFd_ ? F_WRLCK : F_RDLCK);
    sizeExact_ = false;
    return locked_;
}

void TTomeDiskStream::Unlock() {
    locked_ = sizeExact_ = false;
    lockRange(1, F_UNLCK);
}

void TTomeDiskStream::remap(int64_t fileSize) {
    if (map_)
        munmap(map_, mapLength_);
    map_ = nullptr;
    mapLength_ = 0;
    if (fileSize == 0)
        return;
    const int64_t page = sysconf(_SC_PAGESIZE);
    const int64_t length = (fileSize + fileSize / 4 + kMapSlack + page - 1) / page * page;
    void* p = mmap(nullptr, length, PROT_READ, MAP_SHARED, fd_, 0);
    if (p == MAP_FAILED)
        return;  // reads fall back to pread
    // Rows and blobs are read where they lie: without this hint every fault reads ahead
    // around it, and opening a notebook pulls most of the file into memory.
    madvise(p, length, inOrder_ ? MADV_SEQUENTIAL : MADV_RANDOM);
    map_ = static_cast<unsigned char*>(p);
    mapLength_ = length;
}

// Asking the system which pages it holds costs as much as the hint itself on a warm
// file, so a few pages spread over the ranges stand for all of them.
bool TTomeDiskStream::mostlyResident(const std::vector<int64_t>& offsets, int64_t page) {
    constexpr size_t kSamples = 32;
    const size_t step = std::max<size_t>(1, offsets.size() / kSamples);
    size_t asked = 0, held = 0;
    for (size_t i = 0; i < offsets.size(); i += step, ++asked) {
        unsigned char in = 0;
        if (mincore(map_ + offsets[i] / page * page, 1, &in) != 0)
            return false;
        held += in & 1;
    }
    return held * 10 >= asked * 9;
}

void TTomeDiskStream::WillRead(const std::vector<int64_t>& offsets, size_t length) {
    if (offsets.empty() || length == 0)
        return;
    if (knownSize_ > mapLength_)
        remap(knownSize_);
    if (!map_ || offsets.back() + static_cast<int64_t>(length) > std::min(knownSize_, mapLength_))
        return;
    const int64_t page = sysconf(_SC_PAGESIZE);
    if (mostlyResident(offsets, page))
        return;
    // Runs of adjacent pages, one request each.
    int64_t runStart = -1, runEnd = -1;
    for (int64_t offset : offsets) {
        const int64_t first = offset / page, last = (offset + static_cast<int64_t>(length) - 1) / page;
        if (runStart >= 0 && first <= runEnd) {
            runEnd = std::max(runEnd, last + 1);
            continue;
        }
        if (runStart >= 0)
            madvise(map_ + runStart * page, (runEnd - runStart) * page, MADV_WILLNEED);
        runStart = first;
        runEnd = last + 1;
    }
    madvise(map_ + runStart * page, (runEnd - runStart) * page, MADV_WILLNEED);
}

void TTomeDiskStream::WillReadInOrder() {
    inOrder_ = true;
    posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    if (map_)
        madvise(map_, mapLength_, MADV_SEQUENTIAL);
}

void TTomeDiskStream::Read(int64_t offset, void* buffer, size_t length) {
    if (offset < 0)
        readError(offset, length);
    const int64_t end = offset + static_cast<int64_t>(length);
    if (end > knownSize_) {
        knownSize_ = fileSizeOf(fd_);  // another process may have appended
        if (end > knownSize_)
            readError(offset, length);
    }
    if (end > mapLength_)
        remap(knownSize_);
    // Large reads (pieces of big blobs) go through pread: copied from the mapping, their
    // pages would stay mapped and count to the program's memory.
    if (map_ && end <= mapLength_ && length < kLargeRead) {
        std::memcpy(buffer, map_ + offset, length);
        return;
    }
    size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < length) {
        ssize_t n = pread(fd_, out + done, length - done, offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            StreamReadError(path_ + ": " + std::strerror(errno));
        if (n == 0)
            readError(offset, length);
        done += n;
    }
}

void TTomeDiskStream::Write(int64_t offset, const void* buffer, size_t length) {
    if (readOnly_)
        StreamWriteError(path_ + " is open read-only");
    if (offset < 0)
        StreamWriteError();
    size_t done = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (done < length) {
        ssize_t n = pwrite(fd_, in + done, length - done, offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            sizeExact_ = false;  // part of the bytes may have landed
            writeError(n < 0 ? errno : ENOSPC);
        }
        done += n;
        dirty_ = true;
    }
    knownSize_ = std::max(knownSize_, offset + static_cast<int64_t>(length));
}

// Under the storage lock no other handle changes the file, so its size is asked once
// per lock and then followed through this handle's own writes.
int64_t TTomeDiskStream::Size() {
    if (sizeExact_)
        return knownSize_;
    knownSize_ = fileSizeOf(fd_);
    sizeExact_ = locked_;
    return knownSize_;
}

void TTomeDiskStream::Flush() {
    if (!dirty_)
        return;
    if (fdatasync(fd_) != 0)
        writeError(errno);
    dirty_ = false;
}

}  // namespace tome
