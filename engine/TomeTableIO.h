// TTomeTableIO: the storage of one table. Loads the descriptor, the record tab and the
// index chains, keeps the order lists (natural order and one per index), and appends,
// updates, deletes and reads rows. Shared by every dataset of a database that opens the
// table; the first opener loads it, the last closer drops it.
//
// Rows are identified by slot. Field values are given and returned in their plain slot
// forms (TomeFieldCodec.h); blob values as their plain bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/TomeBlobStream.h"
#include "engine/TomeFormat.h"

namespace tome {

class TTomeFileIO;

struct TTomeFieldDef {
    std::string Name;
    int Type = 0;
    int32_t Size = 0;
    uint8_t Processing = 0;
};

struct TTomeIndexDef {
    std::string Name;
    uint8_t Options = 0;
    std::vector<int> FieldNumbers;  // key fields in key order
};

struct TOrderItem {
    int32_t DataOffset;
    int32_t Slot;
};
using TOrderList = std::vector<TOrderItem>;

struct TRecordTabItem {
    int32_t DataOffset;
    bool Deleted;
};

// One field's value given to AppendRow or UpdateRow. An unsupplied field is written as
// zero on append and left alone on update. A blob value may come from `Source` instead
// of `Data`: it goes to the file piece by piece, encoded on the way when the file
// compresses or encrypts its blobs.
struct TTomeFieldValue {
    bool Supplied = true;
    std::string Data;
    std::shared_ptr<TTomeBlobSource> Source;
};
using TTomeRowValues = std::vector<TTomeFieldValue>;

// A row as ReadRow returns it: plain slots of the non-blob fields, deferred readers of
// the blob fields.
struct TTomeRow {
    int32_t Slot = -1;
    std::vector<std::string> Values;
    std::vector<std::shared_ptr<TOptimBlobStream>> Blobs;
};

// Result codes of FindKeyPosition.
enum TKeySearchResult { ksEqual = 0, ksGreater = 1, ksSmaller = -1, ksEmpty = -2 };

class TTomeTableIO {
  public:
    TTomeTableIO(TTomeFileIO& file, std::string tableName);

    const std::string& TableName() const { return tableName_; }
    void OpenTable();
    void CloseTable();
    void RefreshTable();
    bool IsLoaded() const { return loaded_; }
    // Whether a dataset has the table open.
    bool InUse() const { return openCount_ > 0; }
    // Counts reloads; a dataset whose copy of an order list is older rebuilds it.
    uint64_t Generation() const { return generation_; }

    const std::vector<TTomeFieldDef>& FieldDefs() const { return fields_; }
    const std::vector<TTomeIndexDef>& IndexDefs() const { return indexes_; }
    int FieldNumber(const std::string& name) const;  // ignoring case; -1 when none
    int IndexNumber(const std::string& name) const;  // ignoring case; -1 when none
    int PrimaryIndex() const;                        // first tiPrimary index, or -1
    int AutoIncField() const { return autoIncField_; }
    int32_t RecordSize() const { return recordSize_; }
    int32_t SlotOffset(int field) const { return slotOffsets_[field]; }
    const TTomeTableDescriptor& Descriptor() const { return desc_; }
    const std::vector<TRecordTabItem>& RecordTab() const { return recordTab_; }
    // Order list of an index; -1 is the natural order.
    const TOrderList& OrderList(int index) const;

    // Binary search for the key of `values` in `list` ordered by `index`; uses the first
    // `fieldCount` key fields (0 = all). Sets `position` to the last probe.
    TKeySearchResult FindKeyPosition(const TTomeRowValues& values, const TOrderList& list, int index,
                                     bool partial, int fieldCount, int& position) const;
    // Where a row with `values` goes in `list` ordered by `index`: after its equals.
    int InsertPosition(const TTomeRowValues& values, const TOrderList& list, int index) const;
    int InsertPosition(const TTomeRowValues& values, int index) const {
        return InsertPosition(values, OrderList(index), index);
    }
    // "Invalid unique field value '%s'" when a primary or unique index holds the key at
    // another row than `editedSlot` (-1 on append).
    void CheckUnique(const TTomeRowValues& values, int editedSlot) const;
    // Compares the key of `values` with the stored key of a slot, as the index orders them.
    int CompareKey(const TTomeRowValues& values, int32_t slot, int index, bool partial, int fieldCount) const;

    // Appends a row (uniqueness, AutoInc, record area, blobs, record tab, index chains).
    // The AutoInc value given to the row is written back into `values`. Returns the slot.
    int32_t AppendRow(TTomeRowValues& values);
    // Reserves room at the end of the file for the record tab chunks, record areas and
    // index chunks of the next `rows` appends, which then go there in order while their
    // blobs go to the end of the file: the table's rows lie together, ahead of its blobs,
    // and reading them all touches few pages. For a file only this object writes (a
    // rebuild's new file); room left over stays zero, as dead space.
    void ReserveRowRoom(int32_t rows);
    void UpdateRow(int32_t slot, TTomeRowValues& values);
    void DeleteRow(int32_t slot);
    // Reads a row; `wanted` (optional, one flag per field) limits the decoded fields.
    TTomeRow ReadRow(int32_t slot, const std::vector<bool>* wanted = nullptr);
    // One decoded field of a slot, straight from the file.
    std::string ReadFieldOfSlot(int32_t slot, int field) const;

  private:
    void load();  // under the caller's file lock
    void hintRecordAreas();
    void unload();
    void buildDefinitions();
    void readRecordTab();
    void readChunk(int32_t offset, uint8_t* buffer, size_t length);
    std::optional<int32_t> readChain(int index, std::vector<int32_t>& next);
    void syncWithFile();  // under the lock: reload when another process changed the table
    const std::vector<int32_t>& tabChunks(size_t list) const;
    std::string readTabChunk(size_t list, size_t chunk);
    std::vector<std::vector<std::string>> readTabImage();
    void touchTab(size_t list, int32_t slot);
    void noteWritten();
    void announceChange();
    int64_t pendingEntryPos(int index);
    std::optional<int32_t> readPendingNext(int index);
    void dropInterruptedAppend();
    void requireSlot(int32_t slot) const;
    int32_t recordTabEntryPos(int32_t slot) const;
    int32_t chainEntryPos(int index, int32_t slot) const;
    void writeChainEntry(int index, int32_t slot, int32_t next);
    int32_t readChainNext(int index, int32_t slot);
    void prepareLink(int index, int32_t slot, int position);
    void commitLink(int index, int32_t slot, int position);
    void linkAt(int index, int32_t slot, int position);
    void unlinkAt(int index, int32_t slot, int position);
    void writeSlotCounters(int32_t recordTabStart, int32_t slotCount);
    int32_t placeStructure(int32_t size);
    const std::string& encodeBlob(TTomeFieldValue& value, bool raw, std::string& buffer);
    void writeBlob(const TTomeFieldValue& value, const std::string& stored, bool raw, int32_t offset,
                   int32_t areaSize, uint8_t* descriptor);
    int64_t storedBound(const TTomeFieldValue& value, const std::string& stored, bool raw) const;
    int64_t writeBlobFromSource(TTomeBlobSource& source, bool raw, int32_t offset);
    bool blobReadsBack(const TTomeFieldValue& value, const std::string& stored, bool raw, int32_t offset,
                       int64_t length, uint32_t expected);

    TTomeFileIO& file_;
    std::string tableName_;
    int openCount_ = 0;
    bool loaded_ = false;
    bool reloadNeeded_ = false;  // a write failed part way: the copies may not match the file
    uint64_t generation_ = 0;
    // The used bytes of every record tab chunk ([0]) and index tab chunk ([k + 1], index
    // k) as this object last read or wrote them: when the change stamp shows a change of
    // another handle, a difference tells whether it was this table. The chunks a write of
    // this object changed are read again after it.
    std::vector<std::vector<std::string>> tabImage_;
    std::vector<std::pair<size_t, size_t>> touchedChunks_;  // {list as in tabImage_, chunk}
    uint64_t seenChanges_ = 0;  // the file's change count when tabImage_ was last compared

    int32_t descOffset_ = 0;
    TTomeTableDescriptor desc_;
    std::vector<TTomeFieldDef> fields_;
    std::vector<TTomeIndexDef> indexes_;
    std::vector<int32_t> slotOffsets_;
    int32_t recordSize_ = 0;
    int autoIncField_ = -1;
    std::vector<TRecordTabItem> recordTab_;
    std::vector<int32_t> recordChunks_;
    std::vector<std::vector<int32_t>> chainChunks_;
    std::vector<TOrderList> orders_;      // [0] natural, [k + 1] index k
    int64_t roomNext_ = 0, roomEnd_ = 0;  // reserved room for row structures
};

}  // namespace tome
