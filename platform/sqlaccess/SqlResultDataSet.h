// The read-only dataset of one statement's result: the fields typed from the driver's
// column types, every row fetched at once and kept compactly (all values of the result in
// one byte buffer, four bytes of offset per cell, one bit per cell for null). Values are
// kept in the framework's value forms; texts as code page 936 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dataset/DataSet.h"

namespace sqlaccess {

class TSqlResultDataSet : public dataset::TDataSet {
  public:
    TSqlResultDataSet() = default;
    ~TSqlResultDataSet() override;

    // --- filling, before Open(): define the fields (FieldDefs()), then add rows cell by cell
    // in field order. A string field's size grows to its longest value.
    void BeginRow();
    void AddNull();
    void AddBytes(std::string_view valueForm);
    void EndRow();
    int Rows() const { return rows_; }
    // Bytes held for the values, offsets and null marks.
    size_t MemoryUsed() const;

    // Raw access for writers that walk every cell: the value form of a cell, or nullopt-like
    // false for null.
    bool CellBytes(int row, int column, std::string_view& bytes) const;

  protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalFirst() override;
    void InternalLast() override;
    dataset::TGetResult GetRecord(dataset::TGetMode mode, bool doCheck) override;
    int GetRecordCount() const override { return rows_; }
    int GetRecNo() const override { return cursor_ + 1; }
    void InternalSetRecNo(int recNo) override;
    void InternalInsert(bool append) override;
    void InternalPost() override;
    void InternalDelete() override;
    dataset::TBookmark InternalGetBookmark() const override;
    void InternalGotoBookmark(const dataset::TBookmark& bookmark) override;
    bool GetCanModify() const override { return false; }
    bool GetFieldData(const dataset::TField& field, void* buffer) const override;
    void SetFieldData(dataset::TField& field, const void* buffer) override;
    std::unique_ptr<dataset::TStream> InternalCreateBlobStream(dataset::TField& field,
                                                               dataset::TBlobStreamMode mode) override;

  private:
    // The columns as the field definitions give them, no value seen yet.
    void takeColumns();
    size_t cellIndex(int row, int column) const { return size_t(row) * size_t(columns_) + size_t(column); }

    std::string bytes_;           // every cell's value form, one after the other
    std::vector<uint32_t> ends_;  // end of each cell in bytes_; a cell starts where the last ended
    std::vector<uint8_t> nulls_;  // one bit per cell
    std::vector<int> longest_;    // longest value of each column, for string field sizes
    int columns_ = 0;
    int rows_ = 0;
    int cellInRow_ = 0;
    int cursor_ = -1;
};

}  // namespace sqlaccess
