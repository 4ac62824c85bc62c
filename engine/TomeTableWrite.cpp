// Appending, updating and deleting rows: the record area, blob areas, record tab and
// index chains.
#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>

#include "crypto/Hash_CheckSum.h"
#include "engine/TomeBlobCoder.h"
#include "engine/TomeBytes.h"
#include "engine/TomeEncrypt.h"
#include "engine/TomeFieldCodec.h"
#include "engine/TomeFieldTypes.h"
#include "engine/TomeFileIO.h"
#include "engine/TomeTableIO.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldType.h"

namespace tome {

namespace {
// A verified blob write is retried this often before the write is reported as failed.
constexpr int kVerifyAttempts = 5;

int32_t areaSizeFor(size_t length) {
    return static_cast<int32_t>(length / kBlobAreaStep * kBlobAreaStep + kBlobAreaStep);
}

// Marks the copies of the table for a reload when a write fails part way.
class TReloadOnFailure {
  public:
    explicit TReloadOnFailure(bool& flag) : flag_(flag), exceptions_(std::uncaught_exceptions()) {}
    ~TReloadOnFailure() {
        if (std::uncaught_exceptions() > exceptions_)
            flag_ = true;
    }
    TReloadOnFailure(const TReloadOnFailure&) = delete;
    TReloadOnFailure& operator=(const TReloadOnFailure&) = delete;

  private:
    bool& flag_;
    int exceptions_;
};

bool sameTracking(const TTomeTableDescriptor& a, const TTomeTableDescriptor& b) {
    if (a.RecordTabStart != b.RecordTabStart || a.SlotCount != b.SlotCount ||
        a.LastAutoInc != b.LastAutoInc || a.Indexes.size() != b.Indexes.size() ||
        a.Fields.size() != b.Fields.size())
        return false;
    for (size_t i = 0; i < a.Indexes.size(); ++i)
        if (a.Indexes[i].ChainStart != b.Indexes[i].ChainStart ||
            a.Indexes[i].ChainHead != b.Indexes[i].ChainHead)
            return false;
    return true;
}
}  // namespace

void TTomeTableIO::syncWithFile() {
    if (!loaded_)
        dataset::DatabaseErrorFmt("Table '%s' not found", tableName_);
    file_.ReadDirectory();
    const int table = file_.FindTable(tableName_);
    if (table < 0)
        dataset::DatabaseErrorFmt("Table '%s' not found", tableName_);
    TTomeTableDescriptor fresh;
    bool same = false;
    if (!reloadNeeded_ && file_.Directory().Offsets[table] == descOffset_) {
        fresh = file_.ReadDescriptor(descOffset_);
        same = sameTracking(fresh, desc_);
    }
    // A row moved within a chain or deleted by another handle leaves the descriptor as it
    // was; such changes move the change stamp, and then the chain and record tab bytes tell
    // whether this table was changed.
    const uint64_t changes = file_.ChangeCount(descOffset_);
    if (same && changes != seenChanges_) {
        desc_ = fresh;
        same = readTabImage() == tabImage_;
    }
    if (same)
        desc_ = std::move(fresh);
    else
        load();  // another handle changed the table, or a write of this one failed
    seenChanges_ = changes;
    dropInterruptedAppend();
    noteWritten();
}

// Moves the change stamp on before a change that the descriptor does not show.
void TTomeTableIO::announceChange() {
    file_.AnnounceChange(descOffset_);
    seenChanges_ = file_.ChangeCount(descOffset_);
}

void TTomeTableIO::touchTab(size_t list, int32_t slot) {
    touchedChunks_.emplace_back(list, static_cast<size_t>(slot / kChunkEntries));
}

// Keeps tabImage_ equal to the file after writes of this object: the chunks they touched
// are read again, still under the lock that covered the writes.
void TTomeTableIO::noteWritten() {
    if (touchedChunks_.empty())
        return;
    for (size_t list = 0; list < tabImage_.size(); ++list)
        tabImage_[list].resize(tabChunks(list).size());
    std::sort(touchedChunks_.begin(), touchedChunks_.end());
    touchedChunks_.erase(std::unique(touchedChunks_.begin(), touchedChunks_.end()), touchedChunks_.end());
    for (const auto& [list, chunk] : touchedChunks_)
        if (list < tabImage_.size() && chunk < tabImage_[list].size())
            tabImage_[list][chunk] = readTabChunk(list, chunk);
    touchedChunks_.clear();
}

// An append cut short after linking its slot (slot SlotCount) into some chains leaves
// those chains passing through a slot that is not visible; readers pass over it. Before
// a writer changes the table it takes that slot out of every chain again (the link to it
// takes its next entry) and clears its entry, so that the next append links it afresh.
void TTomeTableIO::dropInterruptedAppend() {
    const int32_t pending = desc_.SlotCount;
    for (size_t i = 0; i < indexes_.size(); ++i) {
        const int index = static_cast<int>(i);
        const int64_t pos = pendingEntryPos(index);
        const std::optional<int32_t> next = readPendingNext(index);
        if (!next)
            continue;
        announceChange();
        if (desc_.Indexes[i].ChainHead == pending) {
            desc_.Indexes[i].ChainHead = *next;
            file_.WriteDescriptor(descOffset_, desc_);
        } else {
            // Find the link in the file: it may have been written by another process.
            std::vector<bool> seen(pending, false);
            for (int32_t s = desc_.Indexes[i].ChainHead; s >= 0 && s < pending && !seen[s];) {
                seen[s] = true;
                const int32_t after = readChainNext(index, s);
                if (after == pending) {
                    writeChainEntry(index, s, *next);
                    break;
                }
                s = after;
            }
        }
        const uint8_t zero[kIndexTabItemSize] = {};
        file_.Stream().Write(pos, zero, sizeof zero);
    }
}

// A slot beyond the chunks the file holds (their chain ends early) is damage.
int32_t TTomeTableIO::recordTabEntryPos(int32_t slot) const {
    const size_t chunk = static_cast<size_t>(slot / kChunkEntries);
    if (slot < 0 || chunk >= recordChunks_.size())
        dataset::DatabaseErrorFmt("Table '%s' is damaged", desc_.TableName);
    return recordChunks_[chunk] + 4 + (slot % kChunkEntries) * kRecordTabItemSize;
}

int32_t TTomeTableIO::chainEntryPos(int index, int32_t slot) const {
    const size_t chunk = static_cast<size_t>(slot / kChunkEntries);
    if (slot < 0 || static_cast<size_t>(index) >= chainChunks_.size() || chunk >= chainChunks_[index].size())
        dataset::DatabaseErrorFmt("Table '%s' is damaged", desc_.TableName);
    return chainChunks_[index][chunk] + 4 + (slot % kChunkEntries) * kIndexTabItemSize;
}

void TTomeTableIO::writeChainEntry(int index, int32_t slot, int32_t next) {
    uint8_t e[kIndexTabItemSize];
    PutInt32(e, slot);
    PutInt32(e + 4, next);
    file_.Stream().Write(chainEntryPos(index, slot), e, sizeof e);
    touchTab(static_cast<size_t>(index) + 1, slot);
}

int32_t TTomeTableIO::readChainNext(int index, int32_t slot) {
    uint8_t e[kIndexTabItemSize];
    file_.Stream().Read(chainEntryPos(index, slot), e, sizeof e);
    return GetInt32(e + 4);
}

// Linking a slot into the chain of `index` after the row at position - 1 of the index's
// order list (or at the head) takes two steps: the slot's own entry, which nothing
// references yet, then the predecessor's entry or ChainHead, which makes it reachable.
// The order list is left to the caller.
void TTomeTableIO::prepareLink(int index, int32_t slot, int position) {
    const TOrderList& list = orders_[index + 1];
    int32_t next;
    if (position > 0)
        next = readChainNext(index, list[position - 1].Slot);
    else if (desc_.SlotCount == 0 || desc_.Indexes[index].ChainHead == slot)
        next = -1;  // an empty chain: the first row, ChainHead is 0 already
    else
        next = desc_.Indexes[index].ChainHead;
    writeChainEntry(index, slot, next);
}

void TTomeTableIO::commitLink(int index, int32_t slot, int position) {
    const TOrderList& list = orders_[index + 1];
    if (position > 0) {
        writeChainEntry(index, list[position - 1].Slot, slot);
    } else if (desc_.Indexes[index].ChainHead != slot) {
        desc_.Indexes[index].ChainHead = slot;
        file_.WriteDescriptor(descOffset_, desc_);
    }
}

void TTomeTableIO::linkAt(int index, int32_t slot, int position) {
    prepareLink(index, slot, position);
    commitLink(index, slot, position);
    TOrderList& list = orders_[index + 1];
    list.insert(list.begin() + position, {recordTab_[slot].DataOffset, slot});
}

// Takes the slot at `position` out of the chain of `index` and out of its order list.
void TTomeTableIO::unlinkAt(int index, int32_t slot, int position) {
    TOrderList& list = orders_[index + 1];
    const int32_t next = readChainNext(index, slot);
    if (position > 0) {
        writeChainEntry(index, list[position - 1].Slot, next);
    } else {
        desc_.Indexes[index].ChainHead = next;
        file_.WriteDescriptor(descOffset_, desc_);
    }
    list.erase(list.begin() + position);
}

void TTomeTableIO::writeSlotCounters(int32_t recordTabStart, int32_t slotCount) {
    uint8_t b[12];
    PutInt32(b, recordTabStart);
    PutInt32(b + 4, slotCount);
    PutInt32(b + 8, desc_.LastAutoInc);
    file_.Stream().Write(descOffset_ + kDescRecordTabStart, b, autoIncField_ >= 0 ? 12 : 8);
}

namespace {
// Values from a source go to the file and back in pieces of this size.
constexpr size_t kBlobPiece = 1 << 20;

// Calls `use(at, piece, n)` for the pieces of `size` bytes, in order, with one buffer.
template <class Use>
void forEachPiece(int64_t size, Use use) {
    std::string piece(size_t(std::min<int64_t>(kBlobPiece, size)), '\0');
    for (int64_t at = 0; at < size; at += int64_t(piece.size()))
        use(at, piece.data(), size_t(std::min<int64_t>(int64_t(piece.size()), size - at)));
}

// The checksum of `size` bytes that `read(at, buffer, n)` gives piece by piece.
template <class Read>
uint32_t checksumOfPieces(int64_t size, Read read) {
    crypto::THash_CRC32 crc;
    crc.Init();
    forEachPiece(size, [&](int64_t at, char* piece, size_t n) {
        read(at, piece, n);
        crc.Update(piece, n);
    });
    crc.Final();
    return crc.Value();
}

// Writes `count` zero bytes at `offset`, in pieces, so that a large run is never held whole.
void writeZeros(TTomeStream& stream, int64_t offset, int64_t count) {
    if (count <= 0)
        return;
    const std::string zeros(size_t(std::min<int64_t>(count, 1 << 16)), '\0');
    for (int64_t at = 0; at < count; at += int64_t(zeros.size()))
        stream.Write(offset + at, zeros.data(), size_t(std::min<int64_t>(int64_t(zeros.size()), count - at)));
}
}  // namespace

// The most stored bytes a value can take: a value from a source that the file encodes
// piece by piece may take 4 more than its size (its length header), and is placed by that
// bound since its stored length is known only once it is written.
int64_t TTomeTableIO::storedBound(const TTomeFieldValue& value, const std::string& stored, bool raw) const {
    if (!value.Source)
        return int64_t(stored.size());
    return value.Source->Size() + (file_.StoresBlobsAsIs(raw) ? 0 : 4);
}

// Writes the stored bytes of a blob with their zero filler at `offset` into an area of
// `areaSize` bytes (0: the size a new area of the value gets), checking the write when
// the file asks for it. Fills offset, length and area size of the 20-byte descriptor;
// its reserved bytes stay as they are. A value from a source goes to the file piece by
// piece, encoded on the way when the file encodes its blobs.
void TTomeTableIO::writeBlob(const TTomeFieldValue& value, const std::string& stored, bool raw,
                             int32_t offset, int32_t areaSize, uint8_t* descriptor) {
    if (storedBound(value, stored, raw) > INT32_MAX - (int64_t(1) << 20))
        dataset::DatabaseError("Blob value too large");
    const bool verify = file_.Options().VerifyBlobWrites;
    const uint32_t expected =
        !verify ? 0
        : value.Source
            ? checksumOfPieces(value.Source->Size(),
                               [&](int64_t at, char* p, size_t n) { value.Source->Read(at, p, n); })
            : ValueChecksum(value.Data.data(), value.Data.size());
    int64_t length = 0;
    for (int attempt = 1;; ++attempt) {
        if (value.Source) {
            length = writeBlobFromSource(*value.Source, raw, offset);
        } else {
            file_.Stream().Write(offset, stored.data(), stored.size());
            length = int64_t(stored.size());
        }
        const int32_t area = areaSize != 0 ? areaSize : areaSizeFor(size_t(length));
        // The filler goes in pieces after the value, so that a large value is never copied.
        writeZeros(file_.Stream(), offset + length, area - length);
        if (!verify || blobReadsBack(value, stored, raw, offset, length, expected)) {
            areaSize = area;
            break;
        }
        if (attempt == kVerifyAttempts)
            dataset::DatabaseError("Blob write verification failed");
    }
    PutInt32(descriptor, offset);
    PutInt32(descriptor + 4, static_cast<int32_t>(length));
    PutInt32(descriptor + 8, areaSize);
}

// The bytes of the source at `offset`, as they are or encoded; their stored length.
int64_t TTomeTableIO::writeBlobFromSource(TTomeBlobSource& source, bool raw, int32_t offset) {
    auto write = [&](int64_t at, const char* piece, size_t n) {
        file_.Stream().Write(offset + at, piece, n);
    };
    if (!file_.StoresBlobsAsIs(raw))
        return EncodeBlobPieces(*file_.PieceCoding(raw), source, write);
    forEachPiece(source.Size(), [&](int64_t at, char* piece, size_t n) {
        source.Read(at, piece, n);
        write(at, piece, n);
    });
    return source.Size();
}

// Whether the `length` stored bytes at `offset` decode to the value whose checksum is
// `expected`.
bool TTomeTableIO::blobReadsBack(const TTomeFieldValue& value, const std::string& stored, bool raw,
                                 int32_t offset, int64_t length, uint32_t expected) {
    try {
        if (!value.Source) {
            std::string back(stored.size(), '\0');
            file_.Stream().Read(offset, back.data(), back.size());
            file_.DecodeBlob(back, raw);
            return ValueChecksum(back.data(), back.size()) == expected;
        }
        TTomeBlobDecoder decoder(*file_.PieceCoding(raw), file_, offset, length);
        return decoder.Size() == value.Source->Size() &&
               checksumOfPieces(value.Source->Size(), [&](int64_t at, char* p, size_t n) {
                   if (decoder.Read(at, p, n) != n)
                       StreamReadError();
               }) == expected;
    } catch (...) {
        return false;
    }
}

// The stored form of a blob value: the plain bytes themselves when the file neither
// compresses nor encrypts its blobs, else `buffer` filled with their encoding. A large
// value from a source stays there and is encoded piece by piece as it is written; a
// small one, or one that the file cannot code in pieces, is read whole first.
const std::string& TTomeTableIO::encodeBlob(TTomeFieldValue& value, bool raw, std::string& buffer) {
    if (file_.StoresBlobsAsIs(raw))
        return value.Data;
    if (value.Source && (value.Source->Size() <= int64_t(kBlobPiece) || !file_.PieceCoding(raw))) {
        value.Data.assign(size_t(value.Source->Size()), '\0');
        value.Source->Read(0, value.Data.data(), value.Data.size());
        value.Source.reset();
    }
    if (value.Source)
        return buffer;
    buffer = value.Data;
    file_.EncodeBlob(buffer, raw);
    return buffer;
}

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
    writeZeros(file_.Stream(), start, size);
    roomNext_ = start;
    roomEnd_ = start + size;
}

// Where the next record tab chunk, record area or index chunk of `size` bytes goes: the
// reserved room while it lasts, else the end of the file.
int32_t TTomeTableIO::placeStructure(int32_t size) {
    if (roomNext_ + size > roomEnd_)
        return file_.EndOfFile();
    const int64_t at = roomNext_;
    roomNext_ += size;
    return static_cast<int32_t>(at);
}

int32_t TTomeTableIO::AppendRow(TTomeRowValues& values) {
    file_.CheckModifiable();
    TTomeFileLock lock(file_);
    syncWithFile();
    values.resize(fields_.size());
    for (size_t f = 0; f < fields_.size(); ++f) {
        if (!values[f].Supplied)
            values[f].Data.clear();
        NormalizeSlot(fields_[f].Type, fields_[f].Size, values[f].Data);
    }
    CheckUnique(values, -1);
    if (autoIncField_ >= 0 && GetInt32(values[autoIncField_].Data.data()) == 0 &&
        desc_.LastAutoInc == INT32_MAX)
        dataset::DatabaseErrorFmt("AutoInc field '%s' has reached its highest value",
                                  fields_[autoIncField_].Name);
    // The new slot's chunks must follow the ones the file holds; a table whose chunk
    // chains end early is refused before anything is written.
    const size_t chunksHeld = static_cast<size_t>((desc_.SlotCount + kChunkEntries - 1) / kChunkEntries);
    bool chunksComplete = recordChunks_.size() >= chunksHeld;
    for (const std::vector<int32_t>& chunks : chainChunks_)
        chunksComplete = chunksComplete && chunks.size() >= chunksHeld;
    if (!chunksComplete)
        dataset::DatabaseErrorFmt("Table '%s' is damaged", desc_.TableName);
    TReloadOnFailure guard(reloadNeeded_);
    if (autoIncField_ >= 0) {
        int32_t v = GetInt32(values[autoIncField_].Data.data());
        if (v == 0)
            v = ++desc_.LastAutoInc;
        else
            desc_.LastAutoInc = std::max(desc_.LastAutoInc, v);
        values[autoIncField_].Data = SlotOfInt32(v);
    }

    // The record area, the blobs, new chunks, the row's own chain entries and the links
    // to them are written first; the record tab entry and the slot count come last and
    // make the row visible. Until then the row sits in the chains as the pending slot
    // beyond the slot count, which readers pass over and the next writer takes out.
    const int32_t s = desc_.SlotCount;
    const bool newChunk = s % kChunkEntries == 0;
    const int32_t chunkOffset = placeStructure(newChunk ? kRecordTabChunkSize + recordSize_ : recordSize_);
    const int32_t area = newChunk ? chunkOffset + kRecordTabChunkSize : chunkOffset;
    if (newChunk) {
        std::vector<uint8_t> chunk(kRecordTabChunkSize, 0);
        PutInt32(chunk.data() + 4, area);
        file_.Stream().Write(chunkOffset, chunk.data(), chunk.size());
    }
    std::string image(recordSize_, '\0');
    file_.Stream().Write(area, image.data(), image.size());
    for (size_t f = 0; f < fields_.size(); ++f) {
        const TTomeFieldDef& d = fields_[f];
        uint8_t* slot = reinterpret_cast<uint8_t*>(image.data()) + slotOffsets_[f];
        if (IsBlobType(d.Type)) {
            const bool raw = d.Processing != 0;
            std::string buffer;
            const std::string& stored = encodeBlob(values[f], raw, buffer);
            writeBlob(values[f], stored, raw, file_.EndOfFile(), 0, slot);
        } else {
            std::memcpy(slot, values[f].Data.data(), values[f].Data.size());
            file_.EncodeSlot(slot, values[f].Data.size(), d.Processing != 0);
        }
    }
    file_.Stream().Write(area, image.data(), image.size());
    // New index chunks are linked first: the slot's own entries are in the file before
    // any link to them.
    if (newChunk) {
        const std::vector<uint8_t> zero(kIndexTabChunkSize, 0);
        for (size_t i = 0; i < indexes_.size(); ++i) {
            const int32_t at = placeStructure(kIndexTabChunkSize);
            file_.Stream().Write(at, zero.data(), zero.size());
            if (s == 0) {
                desc_.Indexes[i].ChainStart = at;
                file_.WriteDescriptor(descOffset_, desc_);
            } else {
                uint8_t next[4];
                PutInt32(next, at);
                file_.Stream().Write(chainChunks_[i].back(), next, sizeof next);
                touchTab(i + 1, s - 1);
            }
            chainChunks_[i].push_back(at);
        }
    }
    std::vector<int> positions;
    for (size_t i = 0; i < indexes_.size(); ++i) {
        positions.push_back(InsertPosition(values, static_cast<int>(i)));
        prepareLink(static_cast<int>(i), s, positions.back());
    }
    for (size_t i = 0; i < indexes_.size(); ++i)
        commitLink(static_cast<int>(i), s, positions[i]);

    if (!newChunk) {
        uint8_t e[kRecordTabItemSize] = {};
        PutInt32(e, area);
        file_.Stream().Write(recordTabEntryPos(s), e, sizeof e);
    } else if (s > 0) {
        uint8_t next[4];
        PutInt32(next, chunkOffset);
        file_.Stream().Write(recordChunks_.back(), next, sizeof next);
        touchTab(0, s - 1);
    }
    touchTab(0, s);
    const int32_t recordTabStart = s == 0 ? chunkOffset : desc_.RecordTabStart;
    writeSlotCounters(recordTabStart, s + 1);
    desc_.RecordTabStart = recordTabStart;
    desc_.SlotCount = s + 1;
    if (newChunk)
        recordChunks_.push_back(chunkOffset);
    recordTab_.push_back({area, false});
    orders_[0].push_back({area, s});
    for (size_t i = 0; i < indexes_.size(); ++i) {
        TOrderList& list = orders_[i + 1];
        list.insert(list.begin() + positions[i], {area, s});
    }
    noteWritten();
    return s;
}

void TTomeTableIO::UpdateRow(int32_t slot, TTomeRowValues& values) {
    file_.CheckModifiable();
    TTomeFileLock lock(file_);
    syncWithFile();
    TReloadOnFailure guard(reloadNeeded_);
    requireSlot(slot);
    if (recordTab_[slot].Deleted)
        dataset::DatabaseError("Record not found");
    values.resize(fields_.size());
    for (size_t f = 0; f < fields_.size(); ++f)
        if (values[f].Supplied)
            NormalizeSlot(fields_[f].Type, fields_[f].Size, values[f].Data);
    // Key fields the caller leaves out keep their stored values, and so does an AutoInc
    // value of 0; the key checks below see the values the row will hold.
    for (const TTomeIndexDef& x : indexes_)
        for (int f : x.FieldNumbers)
            if (!values[f].Supplied)
                values[f].Data = ReadFieldOfSlot(slot, f);
    if (autoIncField_ >= 0 && values[autoIncField_].Supplied &&
        GetInt32(values[autoIncField_].Data.data()) == 0)
        values[autoIncField_].Data = ReadFieldOfSlot(slot, autoIncField_);
    CheckUnique(values, slot);
    // An index whose key the update leaves as it is keeps the row where it is: neither its
    // order nor its chain changes (read before the blobs below are written).
    std::vector<bool> keyKept(indexes_.size(), true);
    for (size_t i = 0; i < indexes_.size(); ++i)
        for (int f : indexes_[i].FieldNumbers)
            if (values[f].Supplied &&
                (IsBlobType(fields_[f].Type) || values[f].Data != ReadFieldOfSlot(slot, f)))
                keyKept[i] = false;

    const int32_t area = recordTab_[slot].DataOffset;
    std::string image(recordSize_, '\0');
    file_.Stream().Read(area, image.data(), image.size());
    for (size_t f = 0; f < fields_.size(); ++f) {
        const TTomeFieldDef& d = fields_[f];
        if (!values[f].Supplied)
            continue;
        uint8_t* slotBytes = reinterpret_cast<uint8_t*>(image.data()) + slotOffsets_[f];
        const bool raw = d.Processing != 0;
        if (IsBlobType(d.Type)) {
            const int32_t o = GetInt32(slotBytes), a = GetInt32(slotBytes + 8);
            std::string buffer;
            const std::string& stored = encodeBlob(values[f], raw, buffer);
            const int64_t storedSize = storedBound(values[f], stored, raw);
            const int32_t eof = file_.EndOfFile();
            // In place while it fits, grown in place when the area ends the file, else moved
            // to the end of the file (a value encoded as it is written fits by its largest
            // stored length). A value from a source, which may fail part-way, always goes to
            // the end, so that the stored one stays whole until the row points elsewhere. A
            // damaged descriptor whose area is not inside the file is never written through.
            const bool inside = !values[f].Source && o >= kHeaderSize && a > 0 && int64_t(o) + a <= eof;
            if (inside && storedSize < a)
                writeBlob(values[f], stored, raw, o, a, slotBytes);
            else if (inside && int64_t(o) + a == eof)
                writeBlob(values[f], stored, raw, o, 0, slotBytes);
            else
                writeBlob(values[f], stored, raw, eof, 0, slotBytes);
            continue;
        }
        if (static_cast<int>(f) == autoIncField_) {
            const int32_t v = GetInt32(values[f].Data.data());
            if (v > desc_.LastAutoInc) {
                desc_.LastAutoInc = v;
                uint8_t b[4];
                PutInt32(b, v);
                file_.Stream().Write(descOffset_ + kDescLastAutoInc, b, sizeof b);
            }
        }
        std::memcpy(slotBytes, values[f].Data.data(), values[f].Data.size());
        file_.EncodeSlot(slotBytes, values[f].Data.size(), raw);
    }
    // A row whose key moves leaves the chains before its new key is written and joins them
    // at its new places after: a cut in between leaves it out of a chain (an update that
    // supplies no field links it again), never linked at a wrong place.
    // Other handles learn of a changed chain through the change stamp, moved before it.
    std::vector<int> newPositions(indexes_.size(), -1);
    bool announced = false;
    auto announceOnce = [&] {
        if (!announced)
            announceChange();
        announced = true;
    };
    for (size_t i = 0; i < indexes_.size(); ++i) {
        const int index = static_cast<int>(i);
        TOrderList& list = orders_[i + 1];
        auto it = std::find_if(list.begin(), list.end(), [&](const TOrderItem& o) { return o.Slot == slot; });
        if (it == list.end()) {
            announceOnce();
            newPositions[i] = InsertPosition(values, index);  // out of the chain after a cut
            continue;
        }
        if (keyKept[i])
            continue;
        const int oldPos = static_cast<int>(it - list.begin());
        const TOrderItem item = *it;
        list.erase(it);
        const int newPos = InsertPosition(values, index);
        list.insert(list.begin() + oldPos, item);
        if (newPos == oldPos)
            continue;
        announceOnce();
        unlinkAt(index, slot, oldPos);
        newPositions[i] = newPos;
    }
    file_.Stream().Write(area, image.data(), image.size());
    for (size_t i = 0; i < indexes_.size(); ++i)
        if (newPositions[i] >= 0)
            linkAt(static_cast<int>(i), slot, newPositions[i]);
    noteWritten();
}

void TTomeTableIO::DeleteRow(int32_t slot) {
    file_.CheckModifiable();
    TTomeFileLock lock(file_);
    syncWithFile();
    requireSlot(slot);
    if (recordTab_[slot].Deleted)
        dataset::DatabaseError("Record not found");
    uint8_t e[kRecordTabItemSize];
    const int32_t pos = recordTabEntryPos(slot);
    file_.Stream().Read(pos, e, sizeof e);
    e[4] = 1;
    announceChange();
    file_.Stream().Write(pos, e, sizeof e);
    touchTab(0, slot);
    recordTab_[slot].Deleted = true;
    for (TOrderList& list : orders_)
        list.erase(
            std::remove_if(list.begin(), list.end(), [&](const TOrderItem& o) { return o.Slot == slot; }),
            list.end());
    noteWritten();
}

}  // namespace tome
