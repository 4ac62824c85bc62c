/*
 * Builds exact reads and writes, copying and sizing on a stream's Read, Write and Seek, and
 * implements these over a byte string in memory. TMemoryStream keeps its content in data_ and one
 * position_ shared by reading and writing. Writes, resizes and file loads call Changed after
 * content and position are updated, so an override sees the new state.
 */
#include "platform/dataset/Stream.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/dataset/DataSetMessages.h"
#include "platform/dataset/DatabaseError.h"

namespace dataset {

// Measured by seeking to the end, after which the old position is put back.
int64_t TStream::Size() {
    int64_t position = Position();
    int64_t size = Seek(0, TSeekOrigin::soEnd);
    SetPosition(position);
    return size;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
    if (count > 0 && Read(buffer, count) != count)
        DatabaseError(msg::SStreamReadError);
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count > 0 && Write(buffer, count) != count)
        DatabaseError(msg::SStreamWriteError);
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    // A count of 0 rewinds the source; a positive count starts at its current position.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    char chunk[65536];
    int64_t done = 0;
    while (done < count) {
        // The last chunk may be shorter: 150000 bytes go as 65536, 65536 and 18928.
        int64_t n = std::min<int64_t>(sizeof chunk, count - done);
        source.ReadBuffer(chunk, n);
        WriteBuffer(chunk, n);
        done += n;
    }
    return done;
}

std::string TStream::ReadRest() {
    int64_t rest = Size() - Position();
    // A position beyond the end gives an empty string.
    std::string bytes(static_cast<size_t>(std::max<int64_t>(rest, 0)), '\0');
    ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
    int64_t available = Size() - position_;
    int64_t n = std::max<int64_t>(0, std::min(count, available));
    if (n > 0)
        std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
    if (count <= 0)
        return 0;
    // After a seek past the end the gap is filled with zero bytes: writing one byte at position 4
    // of a 2-byte stream gives 5 bytes.
    size_t end = static_cast<size_t>(position_ + count);
    if (end > data_.size())
        data_.resize(end, '\0');
    std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
    position_ += count;
    Changed();
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t base = origin == TSeekOrigin::soBeginning ? 0
                   : origin == TSeekOrigin::soCurrent ? position_
                                                      : Size();
    position_ = std::max<int64_t>(0, base + offset);
    return position_;
}

void TMemoryStream::SetSize(int64_t size) {
    data_.resize(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
    position_ = std::min(position_, Size());
    Changed();
}

void TMemoryStream::Clear() {
    SetSize(0);
}

void TMemoryStream::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        DatabaseErrorFmt(msg::SCannotOpenFile, path);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        DatabaseError(msg::SStreamReadError);
    // Replaced only after the whole file was read, so a failed load keeps the old content.
    data_ = std::move(bytes);
    position_ = 0;
    Changed();
}

void TMemoryStream::SaveToFile(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        DatabaseErrorFmt(msg::SCannotCreateFile, path);
    out.write(data_.data(), static_cast<std::streamsize>(data_.size()));
    // Closing flushes buffered bytes, so the check afterwards also catches errors from that last
    // write.
    out.close();
    if (!out)
        DatabaseError(msg::SStreamWriteError);
}

}  // namespace dataset
