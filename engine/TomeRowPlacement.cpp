// Where appends put a row's record area. Record areas are read together (every row of a
// table when it is shown), blobs one by one; so the areas of consecutive appends are kept
// together in runs reserved at the end of the file, and a rebuild reserves room for all
// of a table's row structures ahead of its blobs.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/TomeBytes.h"
#include "engine/TomeFileIO.h"
#include "engine/TomeTableIO.h"

namespace tome {

namespace {

// Each free area of a run starts with this mark: the text, the area's own offset and
// its complement, so that no other bytes pass for a free area by chance.
constexpr char kFreeText[8] = {'T', 'o', 'm', 'e', 'F', 'r', 'e', 'e'};
constexpr int32_t kFreeMarkSize = 16;
// No run takes more than this many bytes.
constexpr int32_t kLongestRun = 1 << 20;

void putFreeMark(uint8_t* at, int32_t offset) {
    std::memcpy(at, kFreeText, sizeof kFreeText);
    PutInt32(at + 8, offset);
    PutInt32(at + 12, ~offset);
}

void zeroFill(TTomeStream& stream, int64_t start, int64_t size) {
    const std::string zeros(size_t(std::min<int64_t>(size, 1 << 16)), '\0');
    for (int64_t at = 0; at < size; at += int64_t(zeros.size()))
        stream.Write(start + at, zeros.data(), size_t(std::min<int64_t>(int64_t(zeros.size()), size - at)));
}

}  // namespace

void TTomeTableIO::ReserveRowRoom(int32_t rows) {
    TTomeFileLock lock(file_);
    syncWithFile();
    const int64_t first = desc_.SlotCount, last = first + std::max(rows, 0);
    const int64_t chunks =
        (last + kChunkEntries - 1) / kChunkEntries - (first + kChunkEntries - 1) / kChunkEntries;
    const int64_t size = chunks * (kRecordTabChunkSize + int64_t(indexes_.size()) * kIndexTabChunkSize) +
                         (last - first) * recordSize_;
    const int64_t start = file_.EndOfFile();
    if (start + size > INT32_MAX)
        StreamWriteError();
    zeroFill(file_.Stream(), start, size);
    roomNext_ = start;
    roomEnd_ = start + size;
}

// Where the next record tab chunk, record area or index chunk of `size` bytes goes: the
// reserved room while it holds it, else the end of the file.
int32_t TTomeTableIO::placeStructure(int32_t size) {
    if (roomNext_ + size > roomEnd_)
        return file_.EndOfFile();
    const int64_t at = roomNext_;
    roomNext_ += size;
    return static_cast<int32_t>(at);
}

// The record area of a new row in `slot`, and the offset of the new record tab chunk the
// slot starts (set when it starts one, which the area then follows): the reserved room of
// a rebuild, else the next free area of the table's current run, else a new run at the
// end of the file.
int32_t TTomeTableIO::placeRow(int32_t slot, int32_t& chunkOffset) {
    const bool newChunk = slot % kChunkEntries == 0;
    if (roomNext_ < roomEnd_) {
        chunkOffset = placeStructure(newChunk ? kRecordTabChunkSize + recordSize_ : recordSize_);
        return newChunk ? chunkOffset + kRecordTabChunkSize : chunkOffset;
    }
    if (!newChunk)
        if (const int32_t area = reservedArea())
            return area;
    chunkOffset = file_.EndOfFile();
    const int32_t area = newChunk ? chunkOffset + kRecordTabChunkSize : chunkOffset;
    reserveRun(area, slot);
    return area;
}

// The free area right after the last slot's record area, when a run holds one there; 0
// otherwise (the last row was not placed in a run, or its run is used up or was cut).
int32_t TTomeTableIO::reservedArea() {
    if (recordTab_.empty() || recordSize_ < kFreeMarkSize)
        return 0;
    const int64_t area = int64_t(recordTab_.back().DataOffset) + recordSize_;
    if (area < kHeaderSize || area + recordSize_ > file_.Stream().Size())
        return 0;
    uint8_t mark[kFreeMarkSize], expected[kFreeMarkSize];
    file_.Stream().Read(area, mark, sizeof mark);
    putFreeMark(expected, static_cast<int32_t>(area));
    return std::memcmp(mark, expected, sizeof mark) == 0 ? static_cast<int32_t>(area) : 0;
}

// Marks the areas after `area` as free up to the end of a new run for `slot` and the
// slots after it: as many areas as the table has slots (so that runs grow with the
// table and stay few), at least kRecordRunBytes of them, at most kLongestRun of them, and
// none beyond the last slot of the slot's record tab chunk. Written ahead of the row itself: an append cut
// short leaves them free for the next one.
void TTomeTableIO::reserveRun(int32_t area, int32_t slot) {
    if (recordSize_ < kFreeMarkSize)
        return;
    const int32_t room = kChunkEntries - slot % kChunkEntries;
    const int32_t areas =
        std::min({std::max(kRecordRunBytes / recordSize_, slot), kLongestRun / recordSize_, room});
    if (areas < 2)
        return;
    std::string marks(size_t(areas - 1) * size_t(recordSize_), '\0');
    for (int32_t k = 1; k < areas; ++k)
        putFreeMark(reinterpret_cast<uint8_t*>(marks.data()) + size_t(k - 1) * size_t(recordSize_),
                    area + k * recordSize_);
    if (int64_t(area) + recordSize_ + int64_t(marks.size()) > INT32_MAX)
        return;  // no room left below the format's limit: the row goes alone
    file_.Stream().Write(int64_t(area) + recordSize_, marks.data(), marks.size());
}

}  // namespace tome
