// Opening and closing, navigation, record buffers, field data, editing and bookmarks.
#include "engine/TomeEngineDataSet.h"

#include <algorithm>
#include <cstring>

#include "engine/TomeBlobReadStream.h"
#include "engine/TomeBytes.h"
#include "engine/TomeCollation.h"
#include "engine/TomeDatabase.h"
#include "engine/TomeFieldCodec.h"
#include "engine/TomeFieldTypes.h"
#include "engine/TomeSlotMap.h"
#include "platform/dataset/DataSetMessages.h"
#include "platform/dataset/DateTime.h"
#include "platform/dataset/FieldTypeInfo.h"

namespace tome {

using dataset::DatabaseError;
using dataset::TGetResult;

TTomeEngineDataSet::TTomeEngineDataSet(const void* owner) : TTomeDBDataSet(owner) {}

// Close has to run here: once the base destructor is running, virtual calls no longer reach this
// class's InternalClose, and the table would stay open. A destructor must not let an exception
// out, so a failing close is swallowed.
TTomeEngineDataSet::~TTomeEngineDataSet() {
    try {
        Close();
    } catch (...) {
    }
}

// --- open and close

void TTomeEngineDataSet::InternalOpen() {
    // Stands before the try on purpose: when the database itself cannot be opened, InternalClose
    // and its CloseDatabase are not run for it.
    TTomeDatabase& db = OpenDatabase();
    try {
        storage_ = &OpenStorage(db);
        // Set only after OpenStorage has returned, so that InternalClose calls CloseTable just for
        // a table that was really opened.
        storageOpen_ = true;
        // Must come before RebuildList, which copies an order list of the storage: rows linked in
        // later would be missing from the shown list.
        relinkCutShortRows();
        buildDefinitions();
        ChooseOrder();
        CreateFields();
        // Parsed ahead of RebuildList, which already applies the filter when Filtered is set.
        if (!Filter().empty())
            parseFilter(Filter());
        RebuildList();
    } catch (...) {
        InternalClose();
        throw;
    }
}

// Also the cleanup of a failed InternalOpen, so it has to cope with any stage of opening,
// including a storage that was never found. The table is closed before the database it came from.
void TTomeEngineDataSet::InternalClose() {
    if (storage_ && storageOpen_)
        storage_->CloseTable();
    storage_ = nullptr;
    storageOpen_ = false;
    list_.clear();
    cursor_ = -1;
    current_ = {};
    edit_ = {};
    // shownBuffer trusts this cached row as long as the slot number matches. Kept over a
    // reopening, it could pass off an old row as the one now in that slot.
    filterRow_ = {};
    filterTree_.reset();
    CloseDatabase();
}

// Describes the table to the framework from the storage's own definitions. Sizes are passed for
// string types only; the other types get 0. An index's fields become one comma-separated text in
// key order: field numbers 2 and 0 give the name of the third field, a comma, and the name of the
// first.
void TTomeEngineDataSet::buildDefinitions() {
    FieldDefs().Clear();
    for (const TTomeFieldDef& f : storage_->FieldDefs()) {
        // The plain cast relies on the stored type codes having the same numbers as the
        // framework's field types.
        const auto type = static_cast<dataset::TFieldType>(f.Type);
        FieldDefs().Add(f.Name, type, dataset::IsStringType(type) ? f.Size : 0, false);
    }
    IndexDefs().Clear();
    for (const TTomeIndexDef& x : storage_->IndexDefs()) {
        std::string fields;
        for (size_t k = 0; k < x.FieldNumbers.size(); ++k) {
            if (k)
                fields += ",";
            fields += storage_->FieldDefs()[x.FieldNumbers[k]].Name;
        }
        // The option bits of the file and of the framework are the same.
        IndexDefs().Add(x.Name, fields, x.Options & 0x0F);
    }
}

// An edit cut short by the end of a process can leave a live row outside an index
// chain: it is in the natural order but missing from that index's order. A writer links
// such rows in again when it opens the table.
void TTomeEngineDataSet::relinkCutShortRows() {
    const TOrderList& natural = storage_->OrderList(-1);
    // Comparing lengths is a cheap first test that spares an intact table the marking of slots
    // below: with 100 rows in natural order, an index list of 99 shows that a row is missing.
    bool complete = true;
    for (size_t i = 0; i < storage_->IndexDefs().size(); ++i)
        complete = complete && storage_->OrderList(static_cast<int>(i)).size() == natural.size();
    // GetCanModify needs storage_, which InternalOpen has set by now. A dataset that may not write
    // opens with the index orders as they are.
    if (complete || !GetCanModify())
        return;
    const size_t slots = storage_->RecordTab().size();
    // Indexed by slot number, not by position in a list. A slot keeps its true only if each index
    // list contains it: one found in index 0 but not in index 1 ends up false and is linked again
    // below.
    std::vector<bool> linkedEverywhere(slots, true);
    for (size_t i = 0; i < storage_->IndexDefs().size(); ++i) {
        std::vector<bool> linked(slots, false);
        for (const TOrderItem& item : storage_->OrderList(static_cast<int>(i)))
            linked[static_cast<size_t>(item.Slot)] = true;
        for (size_t s = 0; s < slots; ++s)
            linkedEverywhere[s] = linkedEverywhere[s] && linked[s];
    }
    // A copy, because UpdateRow works on the storage that owns the natural list, and the loop must
    // not walk a list that may change under it.
    const TOrderList rows = natural;
    for (const TOrderItem& item : rows) {
        if (linkedEverywhere[static_cast<size_t>(item.Slot)])
            continue;
        // An update that supplies no field rewrites nothing but links the row where missing.
        TTomeRowValues untouched(storage_->FieldDefs().size());
        for (TTomeFieldValue& v : untouched)
            v.Supplied = false;
        storage_->UpdateRow(item.Slot, untouched);
    }
}

// Returns a copy, so the dataset can filter, insert and erase in its own list without touching the
// storage's order. Index -1 asks for the natural order.
TOrderList TTomeEngineDataSet::BaseList() const {
    return storage_->OrderList(currentIndex_);
}

// The new rows replace list_ only after the filter has run, so an exception from it does not reach
// the assignment. The cursor ends before the first row; a caller that wants to stay on a row must
// note its slot beforehand and look it up afterwards.
void TTomeEngineDataSet::RebuildList() {
    TOrderList rows = BaseList();
    if (Filtered())
        applyFilter(rows);
    list_ = std::move(rows);
    cursor_ = -1;
}

// A rebuild renumbers the slots: the shown rows are built again (with the range and the
// filter) and the cursor goes back to the row it was on, found by its new slot; to the
// first row only when that row is no longer shown. Staying on the row changes nothing a
// view shows, so no event is sent. Pending edits were posted before the rebuild; one
// still open is cancelled.
void TTomeEngineDataSet::FileRebuilt(const TTomeSlotMap* moved) {
    if (!Active())
        return;
    // Has to be read before RebuildList, which resets the cursor and with it the current slot to
    // -1.
    const int32_t slot = CurrentSlot();
    RebuildList();
    // Without a slot map the old number is looked up as it is. A slot that is no longer listed
    // gives -1.
    cursor_ = positionOfSlot(moved ? moved->NewSlot(storage_->TableName(), slot) : slot);
    const bool stays = cursor_ >= 0;
    if (State() == dataset::dsEdit || State() == dataset::dsInsert)
        Cancel();
    // The order of the two tests matters: loadCurrent indexes the list without a range check and
    // may run only when the row was found.
    if (!stays || !loadCurrent(false))
        First();
}

// --- navigation

void TTomeEngineDataSet::InternalFirst() {
    // One before the first row, so that the next gmNext lands on position 0.
    cursor_ = -1;
}

void TTomeEngineDataSet::InternalLast() {
    // One past the last row, so that the next gmPrior lands on it: with 5 rows the cursor is 5 and
    // gmPrior moves it to 4.
    cursor_ = static_cast<int>(list_.size());
}

// Reads the row under the cursor, which the caller must have brought into range. When the row
// cannot be read, current_ is emptied, so the previous row's data is not shown in its place.
// Exceptions other than database errors pass through even without doCheck.
bool TTomeEngineDataSet::loadCurrent(bool doCheck) {
    try {
        TTomeRow row = storage_->ReadRow(list_[static_cast<size_t>(cursor_)].Slot);
        current_.Slot = row.Slot;
        current_.Values = std::move(row.Values);
        current_.Blobs = std::move(row.Blobs);
        return true;
    } catch (const dataset::EDatabaseError&) {
        current_ = {};
        if (doCheck)
            throw;
        return false;
    }
}

// Moves the cursor and loads the row there. The cursor moves first because loadCurrent reads at
// the cursor, and goes back when loadCurrent reports failure, so that grError leaves the position
// unchanged.
TGetResult TTomeEngineDataSet::GetRecord(dataset::TGetMode mode, bool doCheck) {
    const int count = static_cast<int>(list_.size());
    switch (mode) {
        case dataset::gmCurrent:
            if (cursor_ < 0 || cursor_ >= count) {
                // An empty list is an ordinary state and gives grError without an exception, even
                // with doCheck.
                if (doCheck && count > 0)
                    DatabaseError("No records");
                return dataset::grError;
            }
            return loadCurrent(doCheck) ? dataset::grOK : dataset::grError;
        case dataset::gmNext: {
            if (cursor_ + 1 >= count)
                return dataset::grEOF;
            const int old = cursor_;
            ++cursor_;
            if (loadCurrent(doCheck))
                return dataset::grOK;
            cursor_ = old;
            return dataset::grError;
        }
        case dataset::gmPrior: {
            // Covers both the first row (0) and the place before it (-1).
            if (count == 0 || cursor_ <= 0)
                return dataset::grBOF;
            const int old = cursor_;
            cursor_ = std::min(cursor_, count) - 1;
            if (loadCurrent(doCheck))
                return dataset::grOK;
            cursor_ = old;
            return dataset::grError;
        }
    }
    return dataset::grError;
}

// Record numbers count from 1: cursor 4 is record 5. Before the first row, at -1, the answer is 1
// as well.
int TTomeEngineDataSet::GetRecNo() const {
    return std::max(cursor_, 0) + 1;
}

void TTomeEngineDataSet::InternalSetRecNo(int recNo) {
    cursor_ = std::clamp(recNo - 1, 0, static_cast<int>(list_.size()) - 1);
}

// The slot identifies a row independently of its place in the list, which is why bookmarks,
// refresh and rebuild go by it. Both resting places of the cursor, before the first and after the
// last row, give -1.
int32_t TTomeEngineDataSet::CurrentSlot() const {
    if (cursor_ < 0 || cursor_ >= static_cast<int>(list_.size()))
        return -1;
    return list_[static_cast<size_t>(cursor_)].Slot;
}

// A linear search, since the list follows an index or the natural order and not the slot numbers.
// Rows left out by a range or filter are not found.
int TTomeEngineDataSet::positionOfSlot(int32_t slot) const {
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i].Slot == slot)
            return static_cast<int>(i);
    return -1;
}

// --- bookmarks

dataset::TBookmark TTomeEngineDataSet::InternalGetBookmark() const {
    // Holds the slot and not the position, so the bookmark still finds its row after the list is
    // sorted or filtered anew. With no current row it holds -1.
    dataset::TBookmark bookmark(4);
    PutInt32(bookmark.data(), CurrentSlot());
    return bookmark;
}

int TTomeEngineDataSet::CompareBookmarks(const dataset::TBookmark& a, const dataset::TBookmark& b) const {
    if (a.size() != 4 || b.size() != 4)
        return TTomeDBDataSet::CompareBookmarks(a, b);
    // Compared rather than subtracted, since a difference of two 32-bit numbers can overflow.
    const int32_t x = GetInt32(a.data()), y = GetInt32(b.data());
    return x < y ? -1 : x > y ? 1 : 0;
}

// The cursor moves only once the row is found. A bookmark of another size, or of a row the list
// does not show, raises the error and leaves the position alone.
void TTomeEngineDataSet::InternalGotoBookmark(const dataset::TBookmark& bookmark) {
    const int position = bookmark.size() == 4 ? positionOfSlot(GetInt32(bookmark.data())) : -1;
    if (position < 0)
        DatabaseError(dataset::msg::SBookmarkNotFound);
    cursor_ = position;
}

// --- field data

const TTomeEngineDataSet::TRecordBuffer* TTomeEngineDataSet::shownBuffer() const {
    // Chooses the row whose values field reads see. While a filter runs, the tested row is read on
    // the first access and kept by its slot, so that reading several of its fields costs one
    // ReadRow.
    switch (State()) {
        case dataset::dsEdit:
        case dataset::dsInsert:
            return &edit_;
        case dataset::dsFilter:
            if (filterSlot_ >= 0) {
                if (filterRow_.Slot != filterSlot_) {
                    TTomeRow row = storage_->ReadRow(filterSlot_);
                    filterRow_ = {row.Slot, std::move(row.Values), std::move(row.Blobs)};
                }
                return &filterRow_;
            }
            return &current_;
        default:
            return &current_;
    }
}

bool TTomeEngineDataSet::GetFieldData(const dataset::TField& field, void* buffer) const {
    const TRecordBuffer* record = shownBuffer();
    const size_t f = static_cast<size_t>(field.FieldNo() - 1);
    const size_t size = static_cast<size_t>(field.DataSize());
    // Zeroed first because a stored value may be shorter than the field: 5 bytes in a 20-byte
    // field leave 15 zero bytes behind them.
    std::memset(buffer, 0, size);
    if (record && f < record->Values.size()) {
        const std::string& v = record->Values[f];
        std::memcpy(buffer, v.data(), std::min(size, v.size()));
    }
    // Fields are never null: every field of a row has a value of its type.
    return true;
}

void TTomeEngineDataSet::SetFieldData(dataset::TField& field, const void* buffer) {
    if (State() != dataset::dsEdit && State() != dataset::dsInsert)
        DatabaseError(dataset::msg::SNotEditing);
    // Clearing a field keeps its value: there is no null.
    if (!buffer)
        return;
    const size_t f = static_cast<size_t>(field.FieldNo() - 1);
    const TTomeFieldDef& d = storage_->FieldDefs().at(f);
    // Built with an explicit length, so zero bytes inside the value do not end it.
    std::string value(static_cast<const char*>(buffer), static_cast<size_t>(field.DataSize()));
    NormalizeSlot(d.Type, d.Size, value);
    edit_.Values.at(f) = std::move(value);
}

std::unique_ptr<dataset::TStream> TTomeEngineDataSet::InternalCreateBlobStream(
    dataset::TField& field, dataset::TBlobStreamMode mode) {
    const size_t f = static_cast<size_t>(field.FieldNo() - 1);
    const TRecordBuffer* record = shownBuffer();
    if (!IsBlobType(storage_->FieldDefs().at(f).Type))
        DatabaseError("General error");
    const bool held = record && f < record->Blobs.size() && record->Blobs[f];
    // The read stream shares ownership of the blob, so it keeps its value even if the row buffer
    // moves on to another row.
    if (mode == dataset::bmRead)
        return std::make_unique<TTomeBlobReadStream>(held ? record->Blobs[f] : nullptr);
    std::string value;
    // bmWrite starts from an empty value; the other writing mode starts from the present one.
    if (mode != dataset::bmWrite && held)
        value = record->Blobs[f]->Value();
    dataset::TField* target = &field;
    return std::make_unique<dataset::TBlobMemoryStream>(
        mode, std::move(value),
        [this, target, f, written = std::weak_ptr<TOptimBlobStream>(), writtenSize = size_t(0)](
            const std::string& content, size_t from) mutable {
            if (State() != dataset::dsEdit && State() != dataset::dsInsert)
                DatabaseError(dataset::msg::SNotEditing);
            // The value this stream gave the edited row last, still the row's own and
            // unchanged, takes only the changed bytes; else a fresh one (the shown row
            // keeps its own), so that a value written in many pieces is not copied whole
            // each time.
            std::shared_ptr<TOptimBlobStream> blob = written.lock();
            // A count of 2 means edit_ and the local pointer are the only owners. A third one,
            // such as a read stream, must not see its value change, so a new blob is made. The
            // weak pointer adds nothing to the count and expires once the row drops the blob; on
            // the first write it is empty, which also leads to a new blob.
            if (!blob || edit_.Blobs.at(f) != blob || blob.use_count() != 2 ||
                !blob->Patch(content, from, writtenSize)) {
                blob = std::make_shared<TOptimBlobStream>(nullptr, 0, false);
                blob->SetValue(content);
                edit_.Blobs.at(f) = blob;
                written = blob;
            }
            writtenSize = content.size();
            // Comes last, when the edited row already holds the new content.
            BlobWritten(*target);
        });
}

// --- editing

bool TTomeEngineDataSet::GetCanModify() const {
    // The null tests come before the calls that depend on them. A closed dataset has no storage
    // and so cannot be modified.
    if (DataSetReadOnly() || !storage_)
        return false;
    TTomeDatabase* db = Database();
    if (!db || db->ReadOnly() || !db->Connected())
        return false;
    return !db->FileIO().OpenedReadOnly() && !db->FileIO().FileReadOnly();
}

// Gives each field a starting value, since a row has no nulls. Slot stays -1 until the storage
// assigns one on posting.
TTomeEngineDataSet::TRecordBuffer TTomeEngineDataSet::newRowBuffer() const {
    TRecordBuffer b;
    const auto& fields = storage_->FieldDefs();
    b.Values.resize(fields.size());
    b.Blobs.resize(fields.size());
    // Taken once for the whole row, so that its date and time fields belong to the same moment
    // even around midnight.
    const dataset::TTimeStamp now = dataset::DateTimeToTimeStamp(dataset::Now());
    for (size_t f = 0; f < fields.size(); ++f) {
        const TTomeFieldDef& d = fields[f];
        if (IsBlobType(d.Type)) {
            b.Blobs[f] = std::make_shared<TOptimBlobStream>(nullptr, 0, false);
            b.Blobs[f]->SetValue({});
            continue;
        }
        std::string& v = b.Values[f];
        switch (d.Type) {
            case dataset::ftDate:
                v = SlotOfInt32(now.Date);
                break;
            case dataset::ftTime:
                v = SlotOfInt32(now.Time);
                break;
            case dataset::ftDateTime:  // 30 December 1899 00:00:00
                // The conversion to double comes before the multiplication, so the millisecond
                // count cannot overflow an integer.
                v = SlotOfDouble(double(dataset::DateDelta) * dataset::MSecsPerDay);
                break;
            default:
                v.clear();
                NormalizeSlot(d.Type, d.Size, v);
        }
    }
    return b;
}

// The append flag makes no difference here: placePostedRow decides where the row goes when it is
// posted.
void TTomeEngineDataSet::InternalInsert(bool) {
    edit_ = newRowBuffer();
}

void TTomeEngineDataSet::InternalEdit() {
    if (CurrentSlot() < 0)
        DatabaseError(dataset::msg::SDataSetEmpty);
    // Reads the row afresh and throws if that fails, so that editing never starts from an empty
    // buffer.
    loadCurrent(true);
    // Copies the blob pointers, not their contents. Blob writes therefore put a new object into
    // edit_ and leave the one current_ holds as it was.
    edit_ = current_;
}

void TTomeEngineDataSet::InternalCancel() {
    edit_ = {};
}

TTomeRowValues TTomeEngineDataSet::rowValues(TRecordBuffer& buffer, bool changedBlobsOnly) const {
    const auto& fields = storage_->FieldDefs();
    TTomeRowValues values(fields.size());
    for (size_t f = 0; f < fields.size(); ++f) {
        if (IsBlobType(fields[f].Type)) {
            const std::shared_ptr<TOptimBlobStream>& blob = buffer.Blobs[f];
            // The order of the cases counts. An unchanged blob is left out, and one with a source
            // passes the source on. A changed value is moved out only if this buffer is its sole
            // owner; a shared one is copied, as its other holder still needs it. A missing blob
            // becomes an empty value.
            if (changedBlobsOnly && blob && blob->IsStoredValue())
                values[f].Supplied = false;
            else if (blob && blob->Source())
                values[f].Source = blob->Source();
            else if (blob && !blob->IsStoredValue() && blob.use_count() == 1)
                values[f].Data = blob->TakeValue();
            else
                values[f].Data = blob ? blob->Value() : std::string();
        } else
            values[f].Data = buffer.Values[f];
    }
    return values;
}

// Undoes the moves of rowValues, so that the edited row is whole again and can be posted once
// more. Values with another owner were copied there and need nothing back.
void TTomeEngineDataSet::restoreBlobs(TRecordBuffer& buffer, TTomeRowValues& values) const {
    const auto& fields = storage_->FieldDefs();
    for (size_t f = 0; f < fields.size() && f < values.size(); ++f) {
        const std::shared_ptr<TOptimBlobStream>& blob = buffer.Blobs[f];
        if (IsBlobType(fields[f].Type) && blob && !blob->IsStoredValue() && blob.use_count() == 1 &&
            values[f].Supplied && blob->Value().empty())
            blob->SetValue(std::move(values[f].Data));
    }
}

void TTomeEngineDataSet::SetBlobSource(dataset::TField& field, std::shared_ptr<TTomeBlobSource> source) {
    const size_t f = static_cast<size_t>(field.FieldNo() - 1);
    if (State() != dataset::dsEdit && State() != dataset::dsInsert)
        DatabaseError(dataset::msg::SNotEditing);
    if (!IsBlobType(storage_->FieldDefs().at(f).Type))
        DatabaseError("General error");
    // A new object, since the old one may be shared with current_, which must go on showing the
    // stored value until the post.
    auto blob = std::make_shared<TOptimBlobStream>(nullptr, 0, false);
    blob->SetSource(std::move(source));
    edit_.Blobs.at(f) = std::move(blob);
    BlobWritten(field);
}

void TTomeEngineDataSet::InternalPost() {
    const bool appending = State() == dataset::dsInsert;
    // A new row needs all its blobs written; only an update may leave out the unchanged ones.
    TTomeRowValues values = rowValues(edit_, !appending);
    int32_t slot;
    try {
        if (appending) {
            slot = storage_->AppendRow(values);
        } else {
            slot = edit_.Slot;
            storage_->UpdateRow(slot, values);
        }
    } catch (...) {
        // edit_ is cleared only after success, so after a failed post the user's changes are still
        // there to correct or cancel.
        restoreBlobs(edit_, values);
        throw;
    }
    edit_ = {};
    // The list is brought in line with the storage before FlushIfDue runs.
    placePostedRow(slot, values, appending);
    if (TTomeDatabase* db = Database())
        db->FlushIfDue();
}

// A posted row takes its place in the shown list: at its key position when the rows follow
// an index, at the end (new rows) or where it was (edits) in natural order.
void TTomeEngineDataSet::placePostedRow(int32_t slot, const TTomeRowValues& values, bool appended) {
    // A new slot is in no list yet; an edited row is mostly the current one. Searching the
    // whole list for every posted row made appending many rows quadratic.
    const bool atCursor =
        cursor_ >= 0 && cursor_ < static_cast<int>(list_.size()) && list_[cursor_].Slot == slot;
    const int old = appended ? -1 : atCursor ? cursor_ : positionOfSlot(slot);
    // Removed before the new position is worked out, so that the row is not compared with its own
    // old entry and the position fits the shortened list. An edit at position 3 in natural order
    // goes back in at 3.
    if (old >= 0)
        list_.erase(list_.begin() + old);
    // The offset is looked up after the write, because an update may have moved the row's data.
    const TOrderItem item{storage_->RecordTab().at(static_cast<size_t>(slot)).DataOffset, slot};
    int position;
    if (currentIndex_ >= 0)
        position = storage_->InsertPosition(values, list_, currentIndex_);
    else
        position = appended || old < 0 ? static_cast<int>(list_.size()) : old;  // natural order
    list_.insert(list_.begin() + position, item);
    cursor_ = position;
}

void TTomeEngineDataSet::InternalDelete() {
    const int32_t slot = CurrentSlot();
    if (slot < 0)
        DatabaseError(dataset::msg::SDataSetEmpty);
    // The storage goes first: if it throws, the list still shows the row.
    storage_->DeleteRow(slot);
    list_.erase(list_.begin() + cursor_);
    // The following row moves up under the cursor. Deleting the last of 5 rows takes the cursor
    // from 4 to 3, and deleting the only row leaves -1.
    cursor_ = std::min(cursor_, static_cast<int>(list_.size()) - 1);
    if (TTomeDatabase* db = Database())
        db->FlushIfDue();
}

void TTomeEngineDataSet::InternalRefresh() {
    const int32_t slot = CurrentSlot();
    const int old = cursor_;
    storage_->RefreshTable();
    RebuildList();
    cursor_ = positionOfSlot(slot);
    // If the row is gone, the cursor stays near its old place: position 7 with 5 rows left becomes
    // 4, and an empty list gives -1.
    if (cursor_ < 0)
        cursor_ = std::min(old, static_cast<int>(list_.size()) - 1);
}

int TTomeEngineDataSet::CompareText(std::string_view a, std::string_view b, bool caseInsensitive) const {
    // The qualifier is needed: a bare CompareText would find this member and call itself without
    // end.
    return tome::CompareText(a, b, caseInsensitive);
}

}  // namespace tome
