// Open and close, fields, navigation, bookmarks and the notification of views.
#include "platform/dataset/DataSet.h"

#include <algorithm>
#include <cstring>

#include "platform/dataset/DataSetMessages.h"
#include "platform/dataset/DataSource.h"

namespace dataset {

TDataSet::TDataSet() = default;

TDataSet::~TDataSet() {
    // Works on a copy, so that a source detaching itself during the loop does not disturb the
    // iteration.
    auto sources = dataSources_;
    for (TDataSource* source : sources)
        source->DataSetDestroyed();
}

// --- open and close

void TDataSet::SetActive(bool active) {
    if (active == Active())
        return;
    if (active) {
        fire(BeforeOpen);
        openCursor();
        SetState(dsBrowse);
        fire(AfterOpen);
        if (recordActive_)
            fire(AfterScroll);
    } else {
        fire(BeforeClose);
        // The views hear of the closing before closeCursor drops the fields, so they can let go of
        // them while the fields still exist.
        SetState(dsInactive);
        closeCursor();
        fire(AfterClose);
    }
}

void TDataSet::openCursor() {
    // Assigned directly, not through SetState, so views hear nothing until the open has succeeded
    // and SetActive enters dsBrowse.
    state_ = dsOpening;
    try {
        InternalOpen();
        CreateFields();
        readFirst();
    } catch (...) {
        // An error from this cleanup is swallowed, so that the throw below passes on the one that
        // made the open fail.
        try {
            InternalClose();
        } catch (...) {
        }
        DestroyFields();
        setNoRecord();
        state_ = dsInactive;
        throw;
    }
    modified_ = false;
}

void TDataSet::closeCursor() {
    try {
        InternalClose();
    } catch (...) {
        // The fields and the record go even when InternalClose raises; the dataset is already
        // dsInactive by then.
        DestroyFields();
        setNoRecord();
        throw;
    }
    DestroyFields();
    setNoRecord();
    modified_ = false;
    found_ = false;
}

void TDataSet::SetState(TDataSetState state) {
    if (state_ == state)
        return;
    state_ = state;
    // Each real change of state starts unmodified; setting the current state again returns above
    // and keeps the flag.
    modified_ = false;
    DataEvent(deUpdateState);
}

void TDataSet::checkActive() const {
    if (!Active())
        DatabaseError(msg::SDataSetClosed);
}

bool TDataSet::IsEmpty() const {
    // An insert counts as a record even when the table behind it has none.
    return !Active() || (!recordActive_ && state_ != dsInsert);
}

// --- fields

void TDataSet::CreateFields() {
    // InternalOpen may already have created the fields, in which case the later call from
    // openCursor does nothing.
    if (!fields_.empty())
        return;
    for (int i = 0; i < fieldDefs_.Count(); ++i)
        fields_.push_back(std::make_unique<TField>(*this, fieldDefs_[i], i));
    if (ControlsDisabled())
        reopened_ = true;
}

void TDataSet::DestroyFields() {
    // Remembered so that EnableControls sends deLayoutChange: field pointers held by views are
    // dead after the clear below.
    if (!fields_.empty() && ControlsDisabled())
        reopened_ = true;
    fields_.clear();
}

TField* TDataSet::Field(int index) const {
    if (index < 0 || index >= FieldCount())
        return nullptr;
    return fields_[static_cast<size_t>(index)].get();
}

TField* TDataSet::FindField(std::string_view name) const {
    for (const auto& field : fields_)
        if (SameName(field->FieldName(), name))
            return field.get();
    return nullptr;
}

TField* TDataSet::FieldByName(std::string_view name) const {
    TField* field = FindField(name);
    if (!field)
        DatabaseErrorFmt(msg::SFieldNotFound, std::string(name));
    return field;
}

std::vector<TField*> TDataSet::GetFieldList(std::string_view names) const {
    std::vector<TField*> result;
    // An unknown name raises in FieldByName, so the result never holds a null pointer.
    for (const std::string& name : SplitFieldNames(names))
        result.push_back(FieldByName(name));
    return result;
}

std::vector<std::string> TDataSet::GetFieldNames() const {
    std::vector<std::string> names;
    for (const auto& field : fields_)
        names.push_back(field->FieldName());
    return names;
}

bool TDataSet::readFieldData(const TField& field, void* buffer) const {
    if (!Active() && state_ != dsOpening)
        return false;
    // Also passes in dsInsert and dsFilter, so a record being entered or tested can be read
    // without recordActive_.
    if (!HasActiveRecord())
        return false;
    return GetFieldData(field, buffer);
}

void TDataSet::writeFieldData(TField& field, const void* buffer) {
    // Both checks come before the store, so a refused write changes neither the record nor
    // modified_, and observers are told only once the new value can be read.
    checkEditing();
    if (field.ReadOnly())
        DatabaseErrorFmt(msg::SFieldReadOnly, field.DisplayLabel());
    SetFieldData(field, buffer);
    modified_ = true;
    DataEvent(deFieldChange, &field);
}

void TDataSet::BlobWritten(TField& field) {
    modified_ = true;
    DataEvent(deFieldChange, &field);
}

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField& field, TBlobStreamMode mode) {
    checkActive();
    if (!field.IsBlob())
        DatabaseErrorFmt(msg::SNotBlobField, field.DisplayLabel());
    if (mode != bmRead) {
        checkEditing();
        if (field.ReadOnly())
            DatabaseErrorFmt(msg::SFieldReadOnly, field.DisplayLabel());
    }
    if (!HasActiveRecord())
        return std::make_unique<TMemoryStream>();
    return InternalCreateBlobStream(field, mode);
}

// --- navigation

void TDataSet::setNoRecord() {
    recordActive_ = false;
    // With both flags set, a loop on Eof ends at once and MoveBy returns 0 in either direction.
    bof_ = eof_ = true;
}

void TDataSet::readFirst() {
    // Leaves the cursor before the first record, so gmNext reads record 1. Eof stays false even if
    // that is the only record; it takes a failed Next to set it.
    InternalFirst();
    if (GetRecord(gmNext, true) == grOK) {
        recordActive_ = true;
        bof_ = true;
        eof_ = false;
    } else {
        setNoRecord();
    }
}

void TDataSet::Resync() {
    // Tries the current record, then the next, then the prior. If the record is gone, the cursor
    // settles on a neighbour, and only a dataset with nothing to read ends without a record. Both
    // flags are cleared on success because the distance to either end is not known.
    TGetResult result = GetRecord(gmCurrent, false);
    if (result != grOK)
        result = GetRecord(gmNext, false);
    if (result != grOK)
        result = GetRecord(gmPrior, false);
    if (result == grOK) {
        recordActive_ = true;
        bof_ = eof_ = false;
    } else {
        setNoRecord();
    }
}

void TDataSet::First() {
    checkActive();
    // Settles a pending edit before the cursor leaves the record; the same holds for the other
    // moves below.
    CheckBrowseMode();
    fire(BeforeScroll);
    readFirst();
    DataEvent(deDataSetChange);
    fire(AfterScroll);
}

void TDataSet::Last() {
    checkActive();
    CheckBrowseMode();
    fire(BeforeScroll);
    InternalLast();
    if (GetRecord(gmPrior, true) == grOK) {
        recordActive_ = true;
        bof_ = false;
        // Eof is set although the last record is active, so a Next after Last returns 0 without
        // another read.
        eof_ = true;
    } else {
        setNoRecord();
    }
    DataEvent(deDataSetChange);
    fire(AfterScroll);
}

int TDataSet::MoveBy(int distance) {
    checkActive();
    CheckBrowseMode();
    // Tested after CheckBrowseMode, so a pending edit is settled even when no move follows.
    if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_))
        return 0;
    fire(BeforeScroll);
    int moved = 0;
    if (distance > 0) {
        // Counts only the records reached. On the first of 3 records, MoveBy(5) reads two, fails
        // on the third try, sets eof_ and returns 2 with record 3 active. On the last record with
        // Eof still false, Next returns 0, yet the scroll event goes out with distance 0.
        while (moved < distance) {
            if (GetRecord(gmNext, true) != grOK) {
                eof_ = true;
                break;
            }
            bof_ = false;
            ++moved;
        }
    } else {
        while (moved > distance) {
            if (GetRecord(gmPrior, true) != grOK) {
                bof_ = true;
                break;
            }
            eof_ = false;
            --moved;
        }
    }
    DataEvent(deDataSetScroll, nullptr, moved);
    fire(AfterScroll);
    return moved;
}

int TDataSet::RecNo() const {
    if (!Active() || !recordActive_ || state_ == dsInsert)
        return 0;
    return GetRecNo();
}

void TDataSet::SetRecNo(int recNo) {
    checkActive();
    CheckBrowseMode();
    // A number out of range, or that of the current record, is ignored without an error or event.
    if (recNo < 1 || recNo > RecordCount() || recNo == RecNo())
        return;
    fire(BeforeScroll);
    InternalSetRecNo(recNo);
    // Reads the record under the moved cursor and clears both end flags: after moving to record 1
    // this way, Bof is false until a Prior fails.
    Resync();
    DataEvent(deDataSetChange);
    fire(AfterScroll);
}

int TDataSet::RecordCount() const {
    return Active() ? GetRecordCount() : 0;
}

std::vector<TValue> TDataSet::ReadRecordValues(int recNo, bool withBlobs) {
    std::vector<TValue> values;
    // Limited to dsBrowse, because the read replaces the active record, which in an edit or insert
    // holds unsaved values.
    if (state_ != dsBrowse || recNo < 1 || recNo > RecordCount())
        return values;
    Position saved = savePosition();
    InternalSetRecNo(recNo);
    if (GetRecord(gmCurrent, false) == grOK) {
        // The record read is the active one for the moment; keep the flags consistent.
        bool wasActive = recordActive_;
        recordActive_ = true;
        for (const auto& field : fields_)
            values.push_back(field->IsBlob() && !withBlobs ? TValue() : field->Value());
        recordActive_ = wasActive;
    }
    restorePosition(saved);
    return values;
}

// --- bookmarks

TBookmark TDataSet::GetBookmark() const {
    if (!Active() || !recordActive_ || state_ == dsInsert)
        return {};
    return InternalGetBookmark();
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    checkActive();
    CheckBrowseMode();
    if (bookmark.empty())
        DatabaseError(msg::SBookmarkNotFound);
    fire(BeforeScroll);
    InternalGotoBookmark(bookmark);
    Resync();
    DataEvent(deDataSetChange);
    fire(AfterScroll);
}

TDataSet::Position TDataSet::savePosition() const {
    return Position{recordActive_ ? InternalGetBookmark() : TBookmark(), bof_, eof_, recordActive_};
}

void TDataSet::restorePosition(const Position& position) {
    if (position.recordActive) {
        InternalGotoBookmark(position.bookmark);
        // If the saved record can no longer be read, Resync picks a neighbour and its flags stand
        // instead of the saved ones.
        if (GetRecord(gmCurrent, false) != grOK) {
            Resync();
            return;
        }
    } else {
        InternalFirst();
    }
    // Put back last, so that an Eof or Bof seen before the detour still holds after it.
    recordActive_ = position.recordActive;
    bof_ = position.bof;
    eof_ = position.eof;
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
    if (bookmark.empty() || !Active())
        return false;
    // The test really moves the cursor to the bookmark and back, without events, hence the cast in
    // a const method.
    auto* self = const_cast<TDataSet*>(this);
    Position saved = savePosition();
    bool valid = true;
    try {
        self->InternalGotoBookmark(bookmark);
    } catch (const EDatabaseError&) {
        valid = false;
    }
    self->restorePosition(saved);
    return valid;
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
    // Shorter sorts first, then bytes decide: {9} comes before {1,1}, and {1,2} before {1,3}. This
    // tells equal from different, but need not follow record order.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    int c = a.empty() ? 0 : std::memcmp(a.data(), b.data(), a.size());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// --- views

void TDataSet::DisableControls() {
    // Calls nest; only the outermost one notes the state and resets the flags that EnableControls
    // evaluates.
    if (disableCount_++ == 0) {
        disabledState_ = state_;
        eventPending_ = false;
        reopened_ = false;
    }
}

void TDataSet::EnableControls() {
    // A surplus call is ignored, and an inner one only lowers the count.
    if (disableCount_ == 0 || --disableCount_ > 0)
        return;
    if (!eventPending_ && !reopened_)
        return;
    bool reopened = reopened_;
    eventPending_ = reopened_ = false;
    // The state goes first, because a link drops layout and data events while it is inactive.
    // After a reopen it is sent even if the state is the same as before.
    if (state_ != disabledState_ || reopened)
        DataEvent(deUpdateState);
    if (Active()) {
        if (reopened)
            DataEvent(deLayoutChange);
        DataEvent(deDataSetChange);
    }
}

bool TDataSet::IsLinkedTo(const TDataSource*) const {
    return false;
}

void TDataSet::AttachDataSource(TDataSource* source) {
    // Adding a source twice would deliver each event to it twice.
    if (std::find(dataSources_.begin(), dataSources_.end(), source) == dataSources_.end())
        dataSources_.push_back(source);
}

void TDataSet::DetachDataSource(TDataSource* source) {
    dataSources_.erase(std::remove(dataSources_.begin(), dataSources_.end(), source), dataSources_.end());
}

void TDataSet::DataEvent(TDataEvent event, TField* field, int distance) {
    // The field's own handler runs before the views and also while controls are disabled.
    if (event == deFieldChange && field && field->OnChange)
        field->OnChange(*field);
    // Writing pending edits back must reach the views even while they are not repainting.
    bool always = event == deUpdateRecord || event == deCheckBrowseMode;
    if (ControlsDisabled() && !always) {
        // Only the fact is kept, not the event: any number of them becomes one deDataSetChange in
        // EnableControls.
        eventPending_ = true;
        return;
    }
    // Copied so that a handler may attach or detach a source without upsetting the loop.
    auto sources = dataSources_;
    for (TDataSource* source : sources)
        source->DataEvent(event, field, distance);
}

}  // namespace dataset
