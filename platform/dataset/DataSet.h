// The dataset: a cursor over records with fields, states, events, bookmarks, filters and
// searching. This base holds the generic behaviour; a concrete dataset (the engine's
// tables, the in-memory dataset) supplies the record-level operations below.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dataset/BlobStream.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/IndexDefs.h"
#include "platform/dataset/Value.h"

namespace dataset {

class TDataSource;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields, dsFilter, dsOpening };
enum TDataEvent {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateRecord,
    deUpdateState,
    deCheckBrowseMode,
    deFocusControl,
};
enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF, grError };
enum TDataAction { daFail, daAbort, daRetry };

enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;
enum TFilterOption : unsigned { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using TFilterOptions = unsigned;

// A bookmark names a record of one open dataset; empty when there was no record.
using TBookmark = std::vector<uint8_t>;

class TDataSet;
using TDataSetNotifyEvent = std::function<void(TDataSet&)>;
using TDataSetErrorEvent = std::function<void(TDataSet&, EDatabaseError&, TDataAction&)>;
using TFilterRecordEvent = std::function<void(TDataSet&, bool& accept)>;

class TDataSet {
  public:
    TDataSet();
    // A concrete dataset closes itself in its own destructor (the base cannot reach it).
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    // --- state, open and close
    TDataSetState State() const { return state_; }
    bool Active() const { return state_ != dsInactive && state_ != dsOpening; }
    void SetActive(bool active);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    bool IsEmpty() const;
    bool Modified() const { return modified_; }
    bool CanModify() const { return GetCanModify(); }

    // --- navigation
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distance);
    int RecNo() const;  // 1-based; 0 when there is no record
    void SetRecNo(int recNo);
    int RecordCount() const;

    // --- editing
    void Edit();
    void Insert() { beginInsert(false); }
    void Append() { beginInsert(true); }
    void Post();
    void Cancel();
    void Delete();
    void Refresh();
    // Posts a pending modified edit (cancels an unmodified one); raises when not open.
    void CheckBrowseMode();
    // Lets data links write what their controls hold into the fields.
    void UpdateRecord();

    // --- definitions and fields
    TFieldDefs& FieldDefs() { return fieldDefs_; }
    const TFieldDefs& FieldDefs() const { return fieldDefs_; }
    TIndexDefs& IndexDefs() { return indexDefs_; }
    const TIndexDefs& IndexDefs() const { return indexDefs_; }
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField* Field(int index) const;  // nullptr outside the range
    TField* FindField(std::string_view name) const;
    TField* FieldByName(std::string_view name) const;  // raises "Field '%s' not found"
    // The fields named in a list separated by ";" (or ","), each looked up by FieldByName.
    std::vector<TField*> GetFieldList(std::string_view names) const;
    std::vector<std::string> GetFieldNames() const;
    TValue FieldValue(std::string_view name) const { return FieldByName(name)->Value(); }
    void SetFieldValue(std::string_view name, const TValue& value) { FieldByName(name)->SetValue(value); }
    // A stream over a blob field of the current record (writing needs edit or insert state).
    std::unique_ptr<TStream> CreateBlobStream(TField& field, TBlobStreamMode mode);

    // The values of every field of record `recNo` (1-based), read without moving the cursor
    // or telling the views: what a grid needs to paint rows other than the current one.
    // Blob fields give no value unless `withBlobs`. Empty when there is no such record or
    // the dataset is not browsing.
    std::vector<TValue> ReadRecordValues(int recNo, bool withBlobs = false);

    // --- bookmarks
    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark& bookmark);  // "Bookmark not found" when it names no record
    virtual bool BookmarkValid(const TBookmark& bookmark) const;
    virtual int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;

    // --- views
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }
    // Whether the dataset depends on `source`, so that linking it there would be circular.
    virtual bool IsLinkedTo(const TDataSource* source) const;

    // --- searching
    bool Locate(std::string_view keyFields, const TValue& keyValue, TLocateOptions options);
    bool Locate(std::string_view keyFields, const std::vector<TValue>& keyValues, TLocateOptions options);
    // The result fields of the first matching record, without moving; empty values when none.
    std::vector<TValue> LookupValues(std::string_view keyFields, const std::vector<TValue>& keyValues,
                                     std::string_view resultFields);
    TValue Lookup(std::string_view keyFields, const TValue& keyValue, std::string_view resultField);

    // --- filtering
    const std::string& Filter() const { return filterText_; }
    void SetFilter(const std::string& text) { SetFilterText(text); }
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool filtered);
    TFilterOptions FilterOptions() const { return filterOptions_; }
    void SetFilterOptions(TFilterOptions options);
    const TFilterRecordEvent& OnFilterRecord() const { return onFilterRecord_; }
    void SetOnFilterRecord(TFilterRecordEvent handler);
    // Moves to the first, next, prior or last record that passes OnFilterRecord and the
    // filter text, whether or not Filtered is set; false (and no move) when there is none.
    bool FindFirst() { return findRecord(true, true); }
    bool FindNext() { return findRecord(false, true); }
    bool FindPrior() { return findRecord(false, false); }
    bool FindLast() { return findRecord(true, false); }
    bool Found() const { return found_; }

    // --- events
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh, OnNewRecord;
    TDataSetErrorEvent OnPostError, OnEditError, OnDeleteError;

    // --- data sources (called by TDataSource)
    void AttachDataSource(TDataSource* source);
    void DetachDataSource(TDataSource* source);
    // Tells the data sources (and through them the views) what happened; `distance` is the
    // number of records moved by a scroll.
    void DataEvent(TDataEvent event, TField* field = nullptr, int distance = 0);

  protected:
    // --- record-level operations of a concrete dataset
    // Opens the cursor and fills FieldDefs (and IndexDefs). Fields are created afterwards
    // from FieldDefs; call CreateFields() earlier when fields are needed inside.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    // Cursor before the first record / after the last.
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;
    // Makes the current, next or prior record the active one. On grBOF/grEOF/grError the
    // cursor and the active record stay as they were. With doCheck a failure to read the
    // current record may raise.
    virtual TGetResult GetRecord(TGetMode mode, bool doCheck) = 0;
    virtual int GetRecordCount() const = 0;
    virtual int GetRecNo() const = 0;  // 1-based number of the active record
    virtual void InternalSetRecNo(int recNo) = 0;
    // A fresh record buffer for a new record (defaults set). `append` asks for the end.
    virtual void InternalInsert(bool append) = 0;
    virtual void InternalEdit() {}
    // Writes the record of the edit or insert; afterwards the cursor is on it.
    virtual void InternalPost() = 0;
    virtual void InternalCancel() {}
    // Deletes the active record; the cursor goes to the next record, or the new last one.
    virtual void InternalDelete() = 0;
    virtual void InternalRefresh() {}
    virtual TBookmark InternalGetBookmark() const = 0;
    virtual void InternalGotoBookmark(const TBookmark& bookmark) = 0;
    virtual bool GetCanModify() const { return true; }
    // Value of a field in the active record (form in FieldTypeInfo.h); false when null.
    virtual bool GetFieldData(const TField& field, void* buffer) const = 0;
    // Stores a value into the active record's buffer; nullptr clears it.
    virtual void SetFieldData(TField& field, const void* buffer) = 0;
    virtual std::unique_ptr<TStream> InternalCreateBlobStream(TField& field, TBlobStreamMode mode) = 0;

    // --- filtering and searching hooks
    // A new filter text: a concrete dataset checks it (raising keeps the old one) then calls
    // the base, which stores it and re-applies an active filter.
    virtual void SetFilterText(const std::string& text);
    // Filter text, options, handler or Filtered changed on an open dataset.
    virtual void FilterChanged();
    // Evaluates the filter text for the record being tested (only called when not empty).
    virtual bool FilterExpressionAccepts() { return true; }
    // Finds the first record (in cursor order) whose fields equal the values. On a hit the
    // cursor and the active record are on it; otherwise both stay as they were. The base
    // scans every record; a concrete dataset may use an index.
    virtual bool LocateRecord(const std::vector<TField*>& fields, const std::vector<TValue>& values,
                              TLocateOptions options);
    // Text comparison for Locate: negative, zero, positive. The base compares bytes.
    virtual int CompareText(std::string_view a, std::string_view b, bool caseInsensitive) const;

    // --- helpers for concrete datasets
    // OnFilterRecord (in filter state) and then the filter text: whether the record shown
    // by GetFieldData passes.
    bool RecordPassesFilter();
    // Creates the fields from FieldDefs unless they exist; DestroyFields drops them.
    void CreateFields();
    void DestroyFields();
    void SetState(TDataSetState state);
    // Re-reads the active record after the cursor moved underneath.
    void Resync();
    // Whether there is an active record to read fields from.
    bool HasActiveRecord() const { return recordActive_ || state_ == dsInsert || state_ == dsFilter; }
    void SetModified(bool modified) { modified_ = modified; }
    // A blob stream of a concrete dataset wrote into the record: marks it modified and
    // tells the field's observers.
    void BlobWritten(TField& field);
    bool FieldMatches(const TField& field, const TValue& value, TLocateOptions options) const;

  private:
    friend class TField;

    void checkActive() const;
    void checkCanModify() const;
    void checkEditing() const;
    void beginInsert(bool append);
    void runWithErrorEvent(const std::function<void()>& operation, const TDataSetErrorEvent& handler);
    void fire(const TDataSetNotifyEvent& event) {
        if (event)
            event(*this);
    }
    void openCursor();
    void closeCursor();
    void readFirst();
    void setNoRecord();
    bool findRecord(bool restart, bool goForward);
    std::vector<TValue> keyValuesFor(const std::vector<TField*>& fields,
                                     const std::vector<TValue>& values) const;
    struct Position {
        TBookmark bookmark;
        bool bof, eof, recordActive;
    };
    Position savePosition() const;
    void restorePosition(const Position& position);
    void checkRequiredFields();
    void writeFieldData(TField& field, const void* buffer);
    bool readFieldData(const TField& field, void* buffer) const;

    TDataSetState state_ = dsInactive;
    bool bof_ = true;
    bool eof_ = true;
    bool recordActive_ = false;
    bool modified_ = false;
    bool found_ = false;
    bool filtered_ = false;
    TFilterOptions filterOptions_ = 0;
    std::string filterText_;
    TFilterRecordEvent onFilterRecord_;
    int disableCount_ = 0;
    bool eventPending_ = false;  // something happened while controls were disabled
    bool reopened_ = false;      // the fields were rebuilt while controls were disabled
    TDataSetState disabledState_ = dsInactive;
    TFieldDefs fieldDefs_;
    TIndexDefs indexDefs_;
    std::vector<std::unique_ptr<TField>> fields_;
    std::vector<TDataSource*> dataSources_;
};

}  // namespace dataset
