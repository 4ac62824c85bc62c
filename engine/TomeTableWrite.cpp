// Appending, updating and deleting rows: the record area, blob areas, record tab and
// index chains.
#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>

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
    // A row moved within a chain or deleted by another process leaves the descriptor as
    // it was: the chain and record tab bytes tell. Within one hold of the lock nothing
    // else can have changed them.
    if (same && verifiedEpoch_ != file_.LockEpoch()) {
        desc_ = fresh;
        same = !imageStale_ && readTabBytes() == tabImage_;
    }
    if (same)
        desc_ = std::move(fresh);
    else
        load();  // another process changed the table, or a write of this one failed
    verifiedEpoch_ = file_.LockEpoch();
    dropInterruptedAppend();
}

// Keeps tabImage_ equal to the file after a write of this object. Under a nested lock
// (a long operation writing many rows) the re-read waits for the next outer lock.
void TTomeTableIO::noteWritten() {
    if (file_.LockNested())
        imageStale_ = true;
    else
        tabImage_ = readTabBytes();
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

int32_t TTomeTableIO::recordTabEntryPos(int32_t slot) const {
    return recordChunks_.at(slot / kChunkEntries) + 4 + (slot % kChunkEntries) * kRecordTabItemSize;
}

int32_t TTomeTableIO::chainEntryPos(int index, int32_t slot) const {
    return chainChunks_.at(index).at(slot / kChunkEntries) + 4 + (slot % kChunkEntries) * kIndexTabItemSize;
}

void TTomeTableIO::writeChainEntry(int index, int32_t slot, int32_t next) {
    uint8_t e[kIndexTabItemSize];
    PutInt32(e, slot);
    PutInt32(e + 4, next);
    file_.Stream().Write(chainEntryPos(index, slot), e, sizeof e);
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

// Writes the stored bytes of a blob with their zero filler at `offset` into an area of
// `areaSize` bytes (0: the size a new area of the value gets), checking the write when
// the file asks for it. Fills offset, length and area size of the 20-byte descriptor;
// its reserved bytes stay as they are.
void TTomeTableIO::writeBlob(const std::string& plain, std::string stored, bool raw, int32_t offset,
                             int32_t areaSize, uint8_t* descriptor) {
    if (areaSize == 0)
        areaSize = areaSizeFor(stored.size());
    const size_t length = stored.size();
    stored.resize(areaSize, '\0');
    const bool verify = file_.Options().VerifyBlobWrites;
    const uint32_t expected = verify ? ValueChecksum(plain.data(), plain.size()) : 0;
    for (int attempt = 1;; ++attempt) {
        file_.Stream().Write(offset, stored.data(), stored.size());
        if (!verify)
            break;
        std::string back(length, '\0');
        file_.Stream().Read(offset, back.data(), back.size());
        bool same = false;
        try {
            file_.DecodeBlob(back, raw);
            same = ValueChecksum(back.data(), back.size()) == expected;
        } catch (...) {
        }
        if (same)
            break;
        if (attempt == kVerifyAttempts)
            dataset::DatabaseError("Blob write verification failed");
    }
    PutInt32(descriptor, offset);
    PutInt32(descriptor + 4, static_cast<int32_t>(length));
    PutInt32(descriptor + 8, areaSize);
}

std::string TTomeTableIO::encodeBlob(const std::string& plain, bool raw) {
    std::string stored = plain;
    file_.EncodeBlob(stored, raw);
    return stored;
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
    const int32_t chunkOffset = file_.EndOfFile();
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
            writeBlob(values[f].Data, encodeBlob(values[f].Data, raw), raw, file_.EndOfFile(), 0, slot);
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
            const int32_t at = file_.EndOfFile();
            file_.Stream().Write(at, zero.data(), zero.size());
            if (s == 0) {
                desc_.Indexes[i].ChainStart = at;
                file_.WriteDescriptor(descOffset_, desc_);
            } else {
                uint8_t next[4];
                PutInt32(next, at);
                file_.Stream().Write(chainChunks_[i].back(), next, sizeof next);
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
    }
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
            std::string stored = encodeBlob(values[f].Data, raw);
            const int32_t eof = file_.EndOfFile();
            // In place while it fits, grown in place when the area ends the file, else moved
            // to the end of the file. A damaged descriptor whose area is not inside the file
            // is never written through.
            const bool inside = o >= kHeaderSize && a > 0 && int64_t(o) + a <= eof;
            if (inside && static_cast<int64_t>(stored.size()) < a)
                writeBlob(values[f].Data, std::move(stored), raw, o, a, slotBytes);
            else if (inside && int64_t(o) + a == eof)
                writeBlob(values[f].Data, std::move(stored), raw, o, 0, slotBytes);
            else
                writeBlob(values[f].Data, std::move(stored), raw, eof, 0, slotBytes);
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
    std::vector<int> newPositions(indexes_.size(), -1);
    for (size_t i = 0; i < indexes_.size(); ++i) {
        const int index = static_cast<int>(i);
        TOrderList& list = orders_[i + 1];
        auto it = std::find_if(list.begin(), list.end(), [&](const TOrderItem& o) { return o.Slot == slot; });
        if (it == list.end()) {
            newPositions[i] = InsertPosition(values, index);  // out of the chain after a cut
            continue;
        }
        const int oldPos = static_cast<int>(it - list.begin());
        const TOrderItem item = *it;
        list.erase(it);
        const int newPos = InsertPosition(values, index);
        list.insert(list.begin() + oldPos, item);
        if (newPos == oldPos)
            continue;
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
    file_.Stream().Write(pos, e, sizeof e);
    recordTab_[slot].Deleted = true;
    for (TOrderList& list : orders_)
        list.erase(
            std::remove_if(list.begin(), list.end(), [&](const TOrderItem& o) { return o.Slot == slot; }),
            list.end());
    noteWritten();
}

}  // namespace tome
