/*
 * Keeps one result in memory and answers the dataset framework from it. Filling comes first:
 * BeginRow, one AddNull or AddBytes per column in field order, then EndRow, with the field
 * definitions complete before the first row. Cells are numbered row by row, and this number finds
 * a cell's end offset, its null bit and so its bytes. InternalOpen then sizes the fields from the
 * longest values seen, after which GetRecord moves cursor_ and the field reads go through
 * CellBytes. The editing overrides raise an error.
 */
#include "platform/sqlaccess/SqlResultDataSet.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "platform/dataset/BlobStream.h"
#include "platform/dataset/FieldTypeInfo.h"

namespace sqlaccess {

namespace {
constexpr const char* kReadOnly = "Cannot modify a read-only dataset";
constexpr const char* kTooLarge = "The result is too large to be held";
}  // namespace

// Closing has to happen here, while virtual calls still reach this class's overrides. An exception
// leaving a destructor would end the program, so it is swallowed.
TSqlResultDataSet::~TSqlResultDataSet() {
    try {
        Close();
    } catch (...) {
    }
}

void TSqlResultDataSet::takeColumns() {
    columns_ = FieldDefs().Count();
    longest_.assign(size_t(columns_), 0);
}

void TSqlResultDataSet::BeginRow() {
    // Only before the very first cell: taking the columns again later would lose the lengths
    // gathered in longest_.
    if (rows_ == 0 && cellInRow_ == 0 && ends_.empty())
        takeColumns();
    cellInRow_ = 0;
}

// A null cell repeats the previous end, so it has no bytes. Its bit alone tells it from an empty
// string.
void TSqlResultDataSet::AddNull() {
    const size_t index = cellIndex(rows_, cellInRow_);
    // The bitmap grows only when a null needs it, by half its size extra; cells beyond its end
    // count as not null.
    if (nulls_.size() * 8 <= index)
        nulls_.resize(index / 8 + 1 + nulls_.size() / 2, 0);
    nulls_[index / 8] |= uint8_t(1u << (index % 8));
    ends_.push_back(static_cast<uint32_t>(bytes_.size()));
    ++cellInRow_;
}

void TSqlResultDataSet::AddBytes(std::string_view valueForm) {
    // Offsets are 32 bits wide, so the check comes before anything is appended and a refused value
    // leaves the buffer unchanged.
    if (bytes_.size() + valueForm.size() > std::numeric_limits<uint32_t>::max())
        dataset::DatabaseError(kTooLarge);
    bytes_.append(valueForm);
    ends_.push_back(static_cast<uint32_t>(bytes_.size()));
    int& longest = longest_[size_t(cellInRow_)];
    longest = std::max(longest, int(valueForm.size()));
    ++cellInRow_;
}

void TSqlResultDataSet::EndRow() {
    // A row given too few cells is filled up with nulls, since cellIndex relies on each row having
    // columns_ cells.
    while (cellInRow_ < columns_)
        AddNull();
    ++rows_;
}

size_t TSqlResultDataSet::MemoryUsed() const {
    return bytes_.capacity() + ends_.capacity() * sizeof(uint32_t) + nulls_.capacity();
}

// The view points into bytes_, so adding further values can invalidate it. With 3 columns, row 1
// and column 2 give index 5: the bytes run from ends_[4] to ends_[5].
bool TSqlResultDataSet::CellBytes(int row, int column, std::string_view& bytes) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
        return false;
    const size_t index = cellIndex(row, column);
    if (index / 8 < nulls_.size() && (nulls_[index / 8] >> (index % 8)) & 1u)
        return false;
    const uint32_t begin = index == 0 ? 0 : ends_[index - 1];
    bytes = std::string_view(bytes_.data() + begin, ends_[index] - begin);
    return true;
}

void TSqlResultDataSet::InternalOpen() {
    // String and exact decimal fields are as wide as their longest value (at least one byte).
    if (columns_ == 0)
        takeColumns();
    // The definitions are copied first because the list is cleared and rebuilt with the final
    // sizes.
    std::vector<dataset::TFieldDef> defs(FieldDefs().begin(), FieldDefs().end());
    FieldDefs().Clear();
    for (size_t i = 0; i < defs.size(); ++i) {
        int size = defs[i].Size;
        if (dataset::IsStringType(defs[i].DataType) || defs[i].DataType == dataset::ftFMTBcd)
            size = std::max(1, longest_[i]);
        FieldDefs().Add(defs[i].Name, defs[i].DataType, size);
    }
    CreateFields();
    cursor_ = -1;
}

// The rows stay, so the dataset can be opened again without refilling.
void TSqlResultDataSet::InternalClose() {
    cursor_ = -1;
}

void TSqlResultDataSet::InternalFirst() {
    cursor_ = -1;
}

void TSqlResultDataSet::InternalLast() {
    cursor_ = rows_;
}

dataset::TGetResult TSqlResultDataSet::GetRecord(dataset::TGetMode mode, bool) {
    switch (mode) {
        case dataset::gmCurrent:
            return cursor_ >= 0 && cursor_ < rows_ ? dataset::grOK : dataset::grError;
        case dataset::gmNext:
            if (cursor_ + 1 >= rows_)
                return dataset::grEOF;
            ++cursor_;
            return dataset::grOK;
        case dataset::gmPrior:
            if (cursor_ - 1 < 0 || rows_ == 0)
                return dataset::grBOF;
            // InternalLast leaves the cursor one past the end: with 5 rows it stands at 5, and the
            // first step back gives row 4.
            cursor_ = std::min(cursor_, rows_) - 1;
            return dataset::grOK;
    }
    return dataset::grError;
}

void TSqlResultDataSet::InternalSetRecNo(int recNo) {
    cursor_ = std::clamp(recNo - 1, 0, rows_ - 1);
}

void TSqlResultDataSet::InternalInsert(bool) {
    dataset::DatabaseError(kReadOnly);
}

void TSqlResultDataSet::InternalPost() {
    dataset::DatabaseError(kReadOnly);
}

void TSqlResultDataSet::InternalDelete() {
    dataset::DatabaseError(kReadOnly);
}

void TSqlResultDataSet::SetFieldData(dataset::TField&, const void*) {
    dataset::DatabaseError(kReadOnly);
}

dataset::TBookmark TSqlResultDataSet::InternalGetBookmark() const {
    dataset::TBookmark bookmark(4);
    const int32_t row = cursor_;
    std::memcpy(bookmark.data(), &row, 4);
    return bookmark;
}

void TSqlResultDataSet::InternalGotoBookmark(const dataset::TBookmark& bookmark) {
    int32_t row = -1;
    if (bookmark.size() == 4)
        std::memcpy(&row, bookmark.data(), 4);
    if (row < 0 || row >= rows_)
        dataset::DatabaseError("Bookmark not found");
    cursor_ = row;
}

bool TSqlResultDataSet::GetFieldData(const dataset::TField& field, void* buffer) const {
    std::string_view bytes;
    if (!CellBytes(cursor_, field.FieldNo() - 1, bytes))
        return false;
    const size_t size = static_cast<size_t>(field.DataSize());
    // Zeroing first means a value shorter than the field is followed by zero bytes; a longer one
    // is cut at the field's size.
    std::memset(buffer, 0, size);
    std::memcpy(buffer, bytes.data(), std::min(size, bytes.size()));
    return true;
}

std::unique_ptr<dataset::TStream> TSqlResultDataSet::InternalCreateBlobStream(dataset::TField& field,
                                                                              dataset::TBlobStreamMode mode) {
    if (mode != dataset::bmRead)
        dataset::DatabaseError(kReadOnly);
    std::string_view bytes;
    std::string value;
    // A null gives an empty stream. The bytes are copied, so the stream does not depend on bytes_.
    if (CellBytes(cursor_, field.FieldNo() - 1, bytes))
        value.assign(bytes);
    return std::make_unique<dataset::TBlobMemoryStream>(dataset::bmRead, std::move(value), nullptr);
}

}  // namespace sqlaccess
