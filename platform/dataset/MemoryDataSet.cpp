/*
 * Keeps records in rows_, which owns them in natural order, while view_ holds plain pointers to
 * those that pass the filter and cursor_ is an index into view_. Inserts and edits work on a
 * separate copy, editRow_, which InternalPost writes back to rows_ and InternalCancel throws away.
 * Field reads go through shownRow, which picks the record under test, the edit copy or the current
 * row by the dataset's state. Code that removes a row or rebuilds view_ must also bring cursor_
 * back into range.
 */
#include "platform/dataset/MemoryDataSet.h"

#include <algorithm>
#include <cstring>

#include "platform/dataset/BlobStream.h"
#include "platform/dataset/DataSetMessages.h"
#include "platform/dataset/FieldTypeInfo.h"

namespace dataset {

// Closing happens here because virtual calls made from the base destructor no longer reach this
// class's overrides. An exception leaving a destructor would end the program, so it is swallowed.
TMemoryDataSet::~TMemoryDataSet() {
    try {
        Close();
    } catch (...) {
    }
}

void TMemoryDataSet::EmptyDataSet() {
    if (State() == dsEdit || State() == dsInsert)
        Cancel();
    rows_.clear();
    view_.clear();
    cursor_ = -1;
    if (Active())
        First();
}

// Values beyond the last field are ignored. If setting a value or posting fails, the half-built
// record is cancelled and the exception goes on to the caller.
void TMemoryDataSet::AppendRecord(const std::vector<TValue>& values) {
    Append();
    try {
        for (size_t i = 0; i < values.size() && static_cast<int>(i) < FieldCount(); ++i)
            if (!values[i].IsNull())
                Field(static_cast<int>(i))->SetValue(values[i]);
        Post();
    } catch (...) {
        Cancel();
        throw;
    }
}

void TMemoryDataSet::InternalOpen() {
    // Rows outlive a close, so FieldDefs may have changed since; added cells start as null and
    // surplus ones are cut off.
    for (auto& row : rows_)
        row->cells.resize(static_cast<size_t>(FieldDefs().Count()));
    CreateFields();
    // Compiled after CreateFields, because the compiler parses the text against the fields, and
    // before rebuildView, which may test rows with it.
    if (!Filter().empty()) {
        if (!compiler_)
            DatabaseError(msg::SFilterNotSupported);
        filter_ = compiler_(*this, Filter());
    }
    rebuildView();
    cursor_ = -1;
}

void TMemoryDataSet::InternalClose() {
    view_.clear();
    editRow_.reset();
    filter_.reset();
    filterRow_ = nullptr;
    cursor_ = -1;
}

void TMemoryDataSet::InternalFirst() {
    cursor_ = -1;
}

void TMemoryDataSet::InternalLast() {
    // One past the last row, so that the next gmPrior lands on the last one.
    cursor_ = static_cast<int>(view_.size());
}

// A move that fails leaves cursor_ where it was. With three rows, gmNext goes from -1 to 0, 1 and
// 2 and then reports grEOF.
TGetResult TMemoryDataSet::GetRecord(TGetMode mode, bool /*doCheck*/) {
    const int count = static_cast<int>(view_.size());
    switch (mode) {
        case gmCurrent:
            return cursor_ >= 0 && cursor_ < count ? grOK : grError;
        case gmNext:
            if (cursor_ + 1 >= count)
                return grEOF;
            ++cursor_;
            return grOK;
        case gmPrior:
            if (cursor_ - 1 < 0 || count == 0)
                return grBOF;
            cursor_ = std::min(cursor_, count) - 1;
            return grOK;
    }
    return grError;
}

void TMemoryDataSet::InternalSetRecNo(int recNo) {
    cursor_ = std::clamp(recNo - 1, 0, static_cast<int>(view_.size()) - 1);
}

TMemoryDataSet::Row* TMemoryDataSet::current() const {
    if (cursor_ < 0 || cursor_ >= static_cast<int>(view_.size()))
        return nullptr;
    return view_[static_cast<size_t>(cursor_)];
}

const TMemoryDataSet::Row* TMemoryDataSet::shownRow() const {
    switch (State()) {
        case dsFilter:
            return filterRow_ ? filterRow_ : current();
        case dsEdit:
        case dsInsert:
            return editRow_ ? editRow_.get() : current();
        default:
            return current();
    }
}

int TMemoryDataSet::viewIndexOf(const Row* row) const {
    auto it = std::find(view_.begin(), view_.end(), row);
    return it == view_.end() ? -1 : static_cast<int>(it - view_.begin());
}

void TMemoryDataSet::rebuildView() {
    view_.clear();
    for (auto& row : rows_) {
        if (Filtered()) {
            // Field reads made by the filter reach this row through filterRow_, so it is set
            // before the test and cleared on both ways out.
            filterRow_ = row.get();
            bool pass;
            try {
                pass = RecordPassesFilter();
            } catch (...) {
                filterRow_ = nullptr;
                throw;
            }
            filterRow_ = nullptr;
            if (!pass)
                continue;
        }
        view_.push_back(row.get());
    }
}

void TMemoryDataSet::InternalInsert(bool append) {
    editRow_ = std::make_unique<Row>();
    editRow_->cells.resize(static_cast<size_t>(FieldDefs().Count()));
    // With no current row, as in an empty view, even a plain insert goes to the end.
    insertBefore_ = append ? nullptr : current();
}

void TMemoryDataSet::InternalEdit() {
    Row* row = current();
    if (!row)
        DatabaseError(msg::SDataSetEmpty);
    editRow_ = std::make_unique<Row>(*row);
}

void TMemoryDataSet::InternalPost() {
    if (!editRow_)
        DatabaseError(msg::SNotEditing);
    const bool inserting = State() == dsInsert;
    Row* posted;
    if (inserting) {
        auto row = std::make_unique<Row>(*editRow_);
        // Ids are given only at posting, so a cancelled insert uses none up.
        row->id = nextId_++;
        posted = row.get();
        if (insertBefore_) {
            auto at = std::find_if(rows_.begin(), rows_.end(),
                                   [this](const auto& r) { return r.get() == insertBefore_; });
            rows_.insert(at, std::move(row));
        } else {
            rows_.push_back(std::move(row));
        }
    } else {
        posted = current();
        posted->cells = editRow_->cells;
    }
    const bool appended = inserting && !insertBefore_;
    editRow_.reset();
    insertBefore_ = nullptr;
    placePosted(posted, inserting, appended);
}

// Puts a posted row into the view without walking every row in the common cases.
void TMemoryDataSet::placePosted(Row* posted, bool inserted, bool appended) {
    bool passes = true;
    if (Filtered()) {
        filterRow_ = posted;
        try {
            passes = RecordPassesFilter();
        } catch (...) {
            filterRow_ = nullptr;
            throw;
        }
        filterRow_ = nullptr;
    }
    // An appended row is last in rows_, so it also belongs last in view_; if it fails the filter,
    // the cursor stays put.
    if (appended) {
        if (passes) {
            view_.push_back(posted);
            cursor_ = static_cast<int>(view_.size()) - 1;
        }
        return;
    }
    // An edited row keeps its place. If it now fails the filter, the following row takes over its
    // index: of three rows with cursor_ 1, two remain and cursor_ stays 1; with cursor_ 2 it drops
    // to 1.
    if (!inserted) {
        if (!passes) {
            view_.erase(view_.begin() + cursor_);
            cursor_ = std::min(cursor_, static_cast<int>(view_.size()) - 1);
        }
        return;
    }
    // A row inserted in the middle gets its place in the view from the order of rows_. If the
    // filter hides it, the old position is kept, cut to the view's end.
    int oldCursor = cursor_;
    rebuildView();
    cursor_ = viewIndexOf(posted);
    if (cursor_ < 0)
        cursor_ = std::min(oldCursor, static_cast<int>(view_.size()) - 1);
}

void TMemoryDataSet::InternalCancel() {
    editRow_.reset();
    insertBefore_ = nullptr;
}

void TMemoryDataSet::InternalDelete() {
    Row* row = current();
    if (!row)
        DatabaseError(msg::SDataSetEmpty);
    editRow_.reset();
    // The pointer must leave view_ before rows_ frees the row. cursor_ then names the following
    // row, the new last one if the deleted row was last, or -1 when none is left.
    view_.erase(view_.begin() + cursor_);
    rows_.erase(std::find_if(rows_.begin(), rows_.end(), [row](const auto& r) { return r.get() == row; }));
    cursor_ = std::min(cursor_, static_cast<int>(view_.size()) - 1);
}

void TMemoryDataSet::InternalRefresh() {
    Row* keep = current();
    int oldCursor = cursor_;
    rebuildView();
    cursor_ = viewIndexOf(keep);
    if (cursor_ < 0)
        cursor_ = std::min(oldCursor, static_cast<int>(view_.size()) - 1);
}

// A bookmark is the row's id as four bytes, so it does not depend on the row's position. Ids start
// at 1, so the 0 stored when there is no current row matches nothing.
TBookmark TMemoryDataSet::InternalGetBookmark() const {
    const Row* row = current();
    TBookmark bookmark(4);
    int32_t id = row ? row->id : 0;
    std::memcpy(bookmark.data(), &id, 4);
    return bookmark;
}

void TMemoryDataSet::InternalGotoBookmark(const TBookmark& bookmark) {
    if (bookmark.size() != 4)
        DatabaseError(msg::SBookmarkNotFound);
    int32_t id;
    std::memcpy(&id, bookmark.data(), 4);
    for (size_t i = 0; i < view_.size(); ++i) {
        if (view_[i]->id == id) {
            cursor_ = static_cast<int>(i);
            return;
        }
    }
    DatabaseError(msg::SBookmarkNotFound);
}

// Returns false for a null cell. The buffer must hold DataSize bytes: a shorter value is padded
// with zero bytes, a longer one is cut.
bool TMemoryDataSet::GetFieldData(const TField& field, void* buffer) const {
    const Row* row = shownRow();
    size_t index = static_cast<size_t>(field.FieldNo() - 1);
    if (!row || index >= row->cells.size() || !row->cells[index])
        return false;
    const std::string& value = *row->cells[index];
    size_t size = static_cast<size_t>(field.DataSize());
    std::memset(buffer, 0, size);
    std::memcpy(buffer, value.data(), std::min(size, value.size()));
    return true;
}

void TMemoryDataSet::SetFieldData(TField& field, const void* buffer) {
    if (!editRow_)
        DatabaseError(msg::SNotEditing);
    auto& cell = editRow_->cells.at(static_cast<size_t>(field.FieldNo() - 1));
    if (!buffer) {
        cell.reset();
        return;
    }
    const char* bytes = static_cast<const char*>(buffer);
    // Text ends at the first zero byte or after Size bytes; other types keep all DataSize bytes,
    // zeros included.
    if (IsStringType(field.DataType()))
        cell = std::string(bytes, strnlen(bytes, static_cast<size_t>(field.Size())));
    else
        cell = std::string(bytes, static_cast<size_t>(field.DataSize()));
}

// The stream works on a copy of the cell, and null reads as empty. The callback keeps this and the
// field pointer, so it must not run after either is gone.
std::unique_ptr<TStream> TMemoryDataSet::InternalCreateBlobStream(TField& field, TBlobStreamMode mode) {
    const Row* row = shownRow();
    size_t index = static_cast<size_t>(field.FieldNo() - 1);
    std::string value =
        row && index < row->cells.size() && row->cells[index] ? *row->cells[index] : std::string();
    if (mode == bmRead)
        return std::make_unique<TBlobMemoryStream>(bmRead, std::move(value), nullptr);
    TField* target = &field;
    return std::make_unique<TBlobMemoryStream>(mode, std::move(value),
                                               [this, target, index](const std::string& content, size_t) {
                                                   if (!editRow_)
                                                       DatabaseError(msg::SNotEditing);
                                                   editRow_->cells.at(index) = content;
                                                   BlobWritten(*target);
                                               });
}

// While closed only the text is stored, and InternalOpen compiles it. While open, compiling comes
// first, so a text the compiler refuses leaves the old filter and text in force.
void TMemoryDataSet::SetFilterText(const std::string& text) {
    if (Active()) {
        if (text.empty()) {
            filter_.reset();
        } else {
            if (!compiler_)
                DatabaseError(msg::SFilterNotSupported);
            filter_ = compiler_(*this, text);
        }
    }
    TDataSet::SetFilterText(text);
}

void TMemoryDataSet::FilterChanged() {
    CheckBrowseMode();
    rebuildView();
    First();
}

bool TMemoryDataSet::FilterExpressionAccepts() {
    if (!filter_)
        DatabaseError(msg::SFilterNotSupported);
    return filter_->Accepts(FilterOptions());
}

}  // namespace dataset
