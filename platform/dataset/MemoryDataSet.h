// A dataset that keeps its records in memory: the fields come from FieldDefs set before
// opening, records stay across close and open. Used by views over small result sets and
// by tests of everything built on datasets.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/RecordFilter.h"

namespace dataset {

class TMemoryDataSet : public TDataSet {
  public:
    TMemoryDataSet() = default;
    ~TMemoryDataSet() override;

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // Enables filter texts; without a compiler a non-empty filter text is refused.
    void SetFilterCompiler(TRecordFilterCompiler compiler) { compiler_ = std::move(compiler); }
    // Removes every record (the dataset stays open or closed as it is).
    void EmptyDataSet();
    // Appends one record of values in field order (missing values stay empty) and posts it.
    void AppendRecord(const std::vector<TValue>& values);

  protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalFirst() override;
    void InternalLast() override;
    TGetResult GetRecord(TGetMode mode, bool doCheck) override;
    int GetRecordCount() const override { return static_cast<int>(view_.size()); }
    int GetRecNo() const override { return cursor_ + 1; }
    void InternalSetRecNo(int recNo) override;
    void InternalInsert(bool append) override;
    void InternalEdit() override;
    void InternalPost() override;
    void InternalCancel() override;
    void InternalDelete() override;
    void InternalRefresh() override;
    TBookmark InternalGetBookmark() const override;
    void InternalGotoBookmark(const TBookmark& bookmark) override;
    bool GetCanModify() const override { return !readOnly_; }
    bool GetFieldData(const TField& field, void* buffer) const override;
    void SetFieldData(TField& field, const void* buffer) override;
    std::unique_ptr<TStream> InternalCreateBlobStream(TField& field, TBlobStreamMode mode) override;
    void SetFilterText(const std::string& text) override;
    void FilterChanged() override;
    bool FilterExpressionAccepts() override;

  private:
    struct Row {
        int32_t id = 0;
        std::vector<std::optional<std::string>> cells;  // value forms; blobs as their bytes
    };

    const Row* shownRow() const;
    Row* current() const;
    void rebuildView();
    void placePosted(Row* posted, bool inserted, bool appended);
    int viewIndexOf(const Row* row) const;

    std::vector<std::unique_ptr<Row>> rows_;  // natural order
    std::vector<Row*> view_;                  // rows the cursor walks (filtered)
    int cursor_ = -1;                         // position in view_; -1 before the first
    std::unique_ptr<Row> editRow_;            // the record being edited or inserted
    Row* insertBefore_ = nullptr;             // where an insert goes; nullptr = at the end
    const Row* filterRow_ = nullptr;          // the record a filter is testing
    int32_t nextId_ = 1;
    bool readOnly_ = false;
    TRecordFilterCompiler compiler_;
    std::unique_ptr<TRecordFilter> filter_;
};

}  // namespace dataset
