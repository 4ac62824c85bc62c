// Loading a table, its definitions and order lists, and reading rows.
#include "engine/TomeTableIO.h"

#include <algorithm>

#include "engine/TomeBytes.h"
#include "engine/TomeFieldTypes.h"
#include "engine/TomeFileIO.h"
#include "engine/TomeNames.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldType.h"

namespace tome {

using dataset::DatabaseError;
using dataset::DatabaseErrorFmt;

TTomeTableIO::TTomeTableIO(TTomeFileIO& file, std::string tableName)
    : file_(file), tableName_(std::move(tableName)) {}

void TTomeTableIO::OpenTable() {
    if (openCount_ == 0) {
        TTomeFileLock lock(file_);
        load();
    }
    ++openCount_;
}

void TTomeTableIO::CloseTable() {
    if (openCount_ == 0)
        return;
    if (--openCount_ == 0) {
        unload();
        roomNext_ = roomEnd_ = 0;
    }
}

void TTomeTableIO::RefreshTable() {
    if (openCount_ == 0)
        return;
    TTomeFileLock lock(file_);
    unload();
    load();
}

void TTomeTableIO::unload() {
    loaded_ = false;
    fields_.clear();
    indexes_.clear();
    slotOffsets_.clear();
    recordTab_.clear();
    recordChunks_.clear();
    chainChunks_.clear();
    orders_.clear();
    tabImage_.clear();
    touchedChunks_.clear();
    autoIncField_ = -1;
    recordSize_ = 0;
}

// Views read every row of a table they show soon after it loads: the pages of the record
// areas are asked for at once rather than one fault at a time.
void TTomeTableIO::hintRecordAreas() {
    std::vector<int64_t> areas;
    areas.reserve(orders_[0].size());
    for (const TOrderItem& item : orders_[0])
        areas.push_back(item.DataOffset);
    std::sort(areas.begin(), areas.end());
    file_.Stream().WillRead(areas, static_cast<size_t>(recordSize_));
}

void TTomeTableIO::load() {
    unload();
    file_.ReadDirectory();
    const int table = file_.FindTable(tableName_);
    if (table < 0)
        DatabaseErrorFmt("Table '%s' not found", tableName_);
    descOffset_ = file_.Directory().Offsets[table];
    desc_ = file_.ReadDescriptor(descOffset_);
    // Every slot takes at least a 5-byte record tab entry: a larger count is damage.
    if (desc_.SlotCount > 0 &&
        (desc_.RecordTabStart < kHeaderSize ||
         static_cast<int64_t>(desc_.SlotCount) * kRecordTabItemSize > file_.Stream().Size()))
        DatabaseErrorFmt("Table '%s' is damaged", desc_.TableName);
    buildDefinitions();
    readRecordTab();

    const int32_t slots = desc_.SlotCount;
    orders_.assign(indexes_.size() + 1, {});
    chainChunks_.assign(indexes_.size(), {});
    for (int32_t s = 0; s < slots; ++s)
        if (!recordTab_[s].Deleted)
            orders_[0].push_back({recordTab_[s].DataOffset, s});
    hintRecordAreas();
    // The first chunks of all chains at once; the ones after them are known only as the
    // chains are read.
    std::vector<int64_t> chainStarts;
    for (const TTomeIndexEntry& x : desc_.Indexes)
        if (x.ChainStart >= kHeaderSize && slots > 0)
            chainStarts.push_back(x.ChainStart);
    std::sort(chainStarts.begin(), chainStarts.end());
    file_.Stream().WillRead(chainStarts, size_t(4 + std::min(slots, kChunkEntries) * kIndexTabItemSize));
    std::vector<int32_t> next;
    std::vector<bool> seen;
    for (size_t i = 0; i < indexes_.size(); ++i) {
        if (desc_.Indexes[i].ChainStart == 0 || slots == 0)
            continue;
        const std::optional<int32_t> pending = readChain(static_cast<int>(i), next);
        // Follow the chain from its head; a damaged chain ends at a slot out of range
        // or at a slot met before, never in an endless loop. The slot of an append cut
        // short (slot SlotCount) is passed over once by its own next entry.
        seen.assign(slots, false);
        bool passedPending = false;
        int32_t s = desc_.Indexes[i].ChainHead;
        for (int32_t steps = 0; steps < slots;) {
            if (s == slots && pending && !passedPending) {
                passedPending = true;
                s = *pending;
                continue;
            }
            if (s < 0 || s >= slots || seen[s])
                break;
            seen[s] = true;
            ++steps;
            if (!recordTab_[s].Deleted)
                orders_[i + 1].push_back({recordTab_[s].DataOffset, s});
            s = next[s];
        }
    }
    loaded_ = true;
    reloadNeeded_ = false;
    ++generation_;
    tabImage_ = readTabImage();
    seenChanges_ = file_.ChangeCount(descOffset_);
}

// The chunk offsets of a list of tabImage_: the record tab, then each index chain.
const std::vector<int32_t>& TTomeTableIO::tabChunks(size_t list) const {
    return list == 0 ? recordChunks_ : chainChunks_[list - 1];
}

// The bytes the order lists are built from: the used part of a record tab chunk (the
// deleted flags) or of an index tab chunk (the links).
std::string TTomeTableIO::readTabChunk(size_t list, size_t chunk) {
    const int32_t entrySize = list == 0 ? kRecordTabItemSize : kIndexTabItemSize;
    const int32_t n =
        std::min<int32_t>(kChunkEntries, desc_.SlotCount - static_cast<int32_t>(chunk) * kChunkEntries);
    std::string out(n <= 0 ? 0 : 4 + size_t(n) * entrySize, '\0');
    if (!out.empty())
        file_.Stream().Read(tabChunks(list)[chunk], out.data(), out.size());
    return out;
}

std::vector<std::vector<std::string>> TTomeTableIO::readTabImage() {
    std::vector<std::vector<std::string>> image;
    if (file_.MediumType() == mtMemory)
        return image;  // no other handle can change it
    image.resize(indexes_.size() + 1);
    for (size_t list = 0; list < image.size(); ++list)
        for (size_t k = 0; k < tabChunks(list).size(); ++k)
            image[list].push_back(readTabChunk(list, k));
    return image;
}

void TTomeTableIO::buildDefinitions() {
    int32_t offset = 0;
    for (size_t f = 0; f < desc_.Fields.size(); ++f) {
        const TTomeFieldEntry& e = desc_.Fields[f];
        fields_.push_back({e.Name, e.Type, e.Size, e.Processing});
        slotOffsets_.push_back(offset);
        offset += SlotWidth(e.Type, e.Size);
        if (e.Type == dataset::ftAutoInc && autoIncField_ < 0)
            autoIncField_ = static_cast<int>(f);
    }
    recordSize_ = offset;
    for (const TTomeIndexEntry& x : desc_.Indexes) {
        TTomeIndexDef d{x.Name, x.Options, {}};
        for (int k = 0; k < x.KeyFieldCount(); ++k)
            d.FieldNumbers.push_back(x.FieldNumbers[k]);
        indexes_.push_back(std::move(d));
    }
}

// A chunk is read page by page from the mapping; asked for first, its pages come in one
// request instead of one each.
void TTomeTableIO::readChunk(int32_t offset, uint8_t* buffer, size_t length) {
    file_.Stream().WillRead({offset}, length);
    file_.Stream().Read(offset, buffer, length);
}

void TTomeTableIO::readRecordTab() {
    const int32_t slots = desc_.SlotCount;
    recordTab_.resize(slots);
    std::vector<uint8_t> chunk(kRecordTabChunkSize);
    int32_t offset = desc_.RecordTabStart;
    for (int32_t done = 0; done < slots;) {
        const int32_t n = std::min(kChunkEntries, slots - done);
        if (offset < kHeaderSize)
            DatabaseErrorFmt("Table '%s' is damaged", desc_.TableName);
        readChunk(offset, chunk.data(), 4 + n * kRecordTabItemSize);
        recordChunks_.push_back(offset);
        for (int32_t k = 0; k < n; ++k) {
            const uint8_t* e = chunk.data() + 4 + k * kRecordTabItemSize;
            recordTab_[done + k] = {GetInt32(e), e[4] != 0};
        }
        done += n;
        offset = GetInt32(chunk.data());
    }
}

// Reads the next entries of the slots of a chain; returns the next entry of slot
// SlotCount when an append cut short left that slot's own entry in place.
std::optional<int32_t> TTomeTableIO::readChain(int index, std::vector<int32_t>& next) {
    const int32_t slots = desc_.SlotCount;
    next.assign(slots, -1);
    std::vector<uint8_t> chunk(kIndexTabChunkSize);
    int32_t offset = desc_.Indexes[index].ChainStart;
    for (int32_t done = 0; done < slots;) {
        const int32_t n = std::min(kChunkEntries, slots - done);
        if (offset < kHeaderSize)
            DatabaseErrorFmt("Table '%s' is damaged", desc_.TableName);
        readChunk(offset, chunk.data(), 4 + n * kIndexTabItemSize);
        chainChunks_[index].push_back(offset);
        for (int32_t k = 0; k < n; ++k)
            next[done + k] = GetInt32(chunk.data() + 4 + k * kIndexTabItemSize + 4);
        done += n;
        offset = GetInt32(chunk.data());
    }
    return readPendingNext(index);
}

// Position of the chain entry of slot SlotCount, which an append cut short may have
// linked already; -1 when there is no such entry in the file.
int64_t TTomeTableIO::pendingEntryPos(int index) {
    const int32_t slots = desc_.SlotCount;
    const std::vector<int32_t>& chunks = chainChunks_.at(index);
    if (slots == 0 || chunks.empty())
        return -1;
    int64_t chunk = chunks.back();
    if (slots % kChunkEntries == 0) {  // the first entry of a chunk linked after the last one
        uint8_t b[4];
        file_.Stream().Read(chunk, b, sizeof b);
        chunk = GetInt32(b);
        if (chunk < kHeaderSize)
            return -1;
    }
    const int64_t pos = chunk + 4 + int64_t(slots % kChunkEntries) * kIndexTabItemSize;
    return pos + kIndexTabItemSize <= file_.Stream().Size() ? pos : -1;
}

std::optional<int32_t> TTomeTableIO::readPendingNext(int index) {
    const int64_t pos = pendingEntryPos(index);
    if (pos < 0)
        return std::nullopt;
    uint8_t e[kIndexTabItemSize];
    file_.Stream().Read(pos, e, sizeof e);
    if (GetInt32(e) != desc_.SlotCount)
        return std::nullopt;
    return GetInt32(e + 4);
}

int TTomeTableIO::FieldNumber(const std::string& name) const {
    for (size_t f = 0; f < fields_.size(); ++f)
        if (SameName(fields_[f].Name, name))
            return static_cast<int>(f);
    return -1;
}

int TTomeTableIO::IndexNumber(const std::string& name) const {
    for (size_t i = 0; i < indexes_.size(); ++i)
        if (SameName(indexes_[i].Name, name))
            return static_cast<int>(i);
    return -1;
}

int TTomeTableIO::PrimaryIndex() const {
    for (size_t i = 0; i < indexes_.size(); ++i)
        if (indexes_[i].Options & tiPrimary)
            return static_cast<int>(i);
    return -1;
}

const TOrderList& TTomeTableIO::OrderList(int index) const {
    static const TOrderList empty;
    const size_t k = static_cast<size_t>(index + 1);
    return k < orders_.size() ? orders_[k] : empty;
}

void TTomeTableIO::requireSlot(int32_t slot) const {
    if (!loaded_ || slot < 0 || static_cast<size_t>(slot) >= recordTab_.size())
        DatabaseError("Record not found");
}

TTomeRow TTomeTableIO::ReadRow(int32_t slot, const std::vector<bool>* wanted) {
    TTomeFileLock lock(file_);
    requireSlot(slot);
    const int32_t area = recordTab_[slot].DataOffset;
    std::string image(recordSize_, '\0');
    file_.Stream().Read(area, image.data(), image.size());
    TTomeRow row;
    row.Slot = slot;
    row.Values.resize(fields_.size());
    row.Blobs.resize(fields_.size());
    for (size_t f = 0; f < fields_.size(); ++f) {
        const TTomeFieldDef& d = fields_[f];
        const bool raw = d.Processing != 0;
        if (IsBlobType(d.Type)) {
            row.Blobs[f] = std::make_shared<TOptimBlobStream>(&file_, int64_t(area) + slotOffsets_[f], raw);
            continue;
        }
        if (wanted && (f >= wanted->size() || !(*wanted)[f]))
            continue;
        std::string& v = row.Values[f];
        v = image.substr(slotOffsets_[f], SlotWidth(d.Type, d.Size));
        file_.DecodeSlot(v.data(), v.size(), raw);
    }
    return row;
}

std::string TTomeTableIO::ReadFieldOfSlot(int32_t slot, int field) const {
    requireSlot(slot);
    const TTomeFieldDef& d = fields_.at(field);
    const bool raw = d.Processing != 0;
    const int64_t pos = int64_t(recordTab_[slot].DataOffset) + slotOffsets_[field];
    if (IsBlobType(d.Type))
        return LoadBlob(file_, pos, raw);
    std::string v(SlotWidth(d.Type, d.Size), '\0');
    file_.Stream().Read(pos, v.data(), v.size());
    file_.DecodeSlot(v.data(), v.size(), raw);
    return v;
}

}  // namespace tome
