// TTomeEngineDataSet: the record-level side of the engine's datasets. It keeps a private
// list of the rows it shows (an order list of the table storage, narrowed by a range or
// a filter) and a cursor in it, holds the current row and the row being edited in their
// stored forms, reads and writes blobs through in-memory streams, filters rows with the
// engine's filter expressions, and finds rows for Locate (through an index when one
// matches). Bookmarks are slot numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/FilterNode.h"
#include "engine/FilterRowSource.h"
#include "engine/TomeBlobSource.h"
#include "engine/TomeDBDataSet.h"
#include "engine/TomeTableIO.h"

namespace tome {

class TTomeEngineDataSet : public TTomeDBDataSet, public TFilterRowSource {
  public:
    using TFilterProgressEvent = std::function<void(TTomeEngineDataSet&, int percent)>;

    explicit TTomeEngineDataSet(const void* owner = nullptr);
    ~TTomeEngineDataSet() override;

    bool AutoCalcFields() const { return autoCalcFields_; }
    void SetAutoCalcFields(bool on) { autoCalcFields_ = on; }
    // Receives the percentage of rows tested while a filter is applied.
    TFilterProgressEvent OnFilterProgress;

    // The table storage while open, else null; the index the rows follow (-1: natural).
    TTomeTableIO* Storage() const { return storage_; }
    int CurrentIndex() const { return currentIndex_; }
    // The slot of the current row, -1 when there is none.
    int32_t CurrentSlot() const;

    void FileRebuilt(const TTomeSlotMap* moved) override;
    // Bookmarks compare as the slot numbers they hold.
    int CompareBookmarks(const dataset::TBookmark& a, const dataset::TBookmark& b) const override;

    // TFilterRowSource: the fields of the table and the values of the row under test.
    bool FindFilterField(std::string_view name, TFilterFieldInfo& info) const override;

    // In edit or insert state: the blob field's new value is the bytes of `source`, read
    // piece by piece when the row is posted.
    void SetBlobSource(dataset::TField& field, std::shared_ptr<TTomeBlobSource> source);
    std::string_view FilterFieldValue(int fieldNo) override;

  protected:
    // --- what the table adds
    // Finds and opens the storage of the dataset's table in the database.
    virtual TTomeTableIO& OpenStorage(TTomeDatabase& database) = 0;
    // Chooses the current index once the storage is open.
    virtual void ChooseOrder() {}
    // The rows before filtering: by default the current index's whole order list.
    virtual TOrderList BaseList() const;
    void SetCurrentIndex(int index) { currentIndex_ = index; }
    // Rebuilds the shown rows (base list, then the filter when Filtered); cursor before the first.
    void RebuildList();
    // The stored form of a value for a table field; false when it does not convert.
    bool ValueToSlot(int field, const dataset::TValue& value, std::string& slot) const;

    // --- TDataSet
    void InternalOpen() override;
    void InternalClose() override;
    void InternalFirst() override;
    void InternalLast() override;
    dataset::TGetResult GetRecord(dataset::TGetMode mode, bool doCheck) override;
    int GetRecordCount() const override { return static_cast<int>(list_.size()); }
    int GetRecNo() const override;
    void InternalSetRecNo(int recNo) override;
    void InternalInsert(bool append) override;
    void InternalEdit() override;
    void InternalPost() override;
    void InternalCancel() override;
    void InternalDelete() override;
    void InternalRefresh() override;
    dataset::TBookmark InternalGetBookmark() const override;
    void InternalGotoBookmark(const dataset::TBookmark& bookmark) override;
    bool GetCanModify() const override;
    bool GetFieldData(const dataset::TField& field, void* buffer) const override;
    void SetFieldData(dataset::TField& field, const void* buffer) override;
    std::unique_ptr<dataset::TStream> InternalCreateBlobStream(dataset::TField& field,
                                                               dataset::TBlobStreamMode mode) override;
    void SetFilterText(const std::string& text) override;
    void FilterChanged() override;
    bool FilterExpressionAccepts() override;
    bool LocateRecord(const std::vector<dataset::TField*>& fields, const std::vector<dataset::TValue>& values,
                      dataset::TLocateOptions options) override;
    int CompareText(std::string_view a, std::string_view b, bool caseInsensitive) const override;
    // Whether the dataset itself refuses changes (the table's ReadOnly).
    virtual bool DataSetReadOnly() const { return false; }

  private:
    // A row in stored forms: non-blob slots, and a stream per blob field.
    struct TRecordBuffer {
        int32_t Slot = -1;
        std::vector<std::string> Values;
        std::vector<std::shared_ptr<TOptimBlobStream>> Blobs;
    };

    void buildDefinitions();
    void relinkCutShortRows();
    bool loadCurrent(bool doCheck);
    const TRecordBuffer* shownBuffer() const;
    TRecordBuffer newRowBuffer() const;
    // The values to post; with `changedBlobsOnly`, blobs still holding their stored value
    // are left out (rewriting them would write the same bytes at the same place). Changed
    // blob values move into the result, so that a large one is not copied.
    TTomeRowValues rowValues(TRecordBuffer& buffer, bool changedBlobsOnly) const;
    // Gives moved blob values back to the buffer (a post that failed).
    void restoreBlobs(TRecordBuffer& buffer, TTomeRowValues& values) const;
    int positionOfSlot(int32_t slot) const;
    void placePostedRow(int32_t slot, const TTomeRowValues& values, bool appended);
    void applyFilter(TOrderList& rows);
    void parseFilter(const std::string& text);
    int findWithIndex(const std::vector<int>& fields, const TTomeRowValues& values,
                      dataset::TLocateOptions options) const;
    int findByScan(const std::vector<int>& fields, const TTomeRowValues& values,
                   dataset::TLocateOptions options) const;
    int usableIndex(const std::vector<int>& fields, dataset::TLocateOptions options) const;

    TTomeTableIO* storage_ = nullptr;
    bool storageOpen_ = false;
    int currentIndex_ = -1;
    TOrderList list_;
    int cursor_ = -1;
    TRecordBuffer current_;
    TRecordBuffer edit_;
    bool autoCalcFields_ = true;

    std::unique_ptr<TExprNodes> filterTree_;
    // The row a filter is testing: its slot, and the fields read of it so far.
    int32_t filterSlot_ = -1;
    std::vector<std::string> filterValues_;
    std::vector<bool> filterRead_;
    mutable TRecordBuffer filterRow_;
};

}  // namespace tome
