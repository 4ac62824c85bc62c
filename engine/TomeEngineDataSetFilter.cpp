// Filtering: the filter expression over the stored values of the row under test, the
// OnFilterRecord handler, progress and the wait cursor.
#include <string>

#include "engine/FilterEvaluator.h"
#include "engine/FilterParser.h"
#include "engine/TomeDatabase.h"
#include "engine/TomeEngineDataSet.h"
#include "engine/TomeFieldTypes.h"
#include "engine/TomeNames.h"
#include "engine/TomeSession.h"
#include "platform/dataset/DataSetMessages.h"

namespace tome {

namespace {
// Restores the normal cursor and forgets the row under test, also on failure.
struct FilterPass {
    FilterPass(bool hourGlass, int32_t& slot) : hourGlass_(hourGlass), slot_(slot) {
        if (hourGlass_)
            ShowWaitCursor(true);
    }
    ~FilterPass() {
        slot_ = -1;
        if (hourGlass_)
            ShowWaitCursor(false);
    }
    bool hourGlass_;
    int32_t& slot_;
};
}  // namespace

bool TTomeEngineDataSet::FindFilterField(std::string_view name, TFilterFieldInfo& info) const {
    if (!storage_)
        return false;
    const auto& fields = storage_->FieldDefs();
    for (size_t f = 0; f < fields.size(); ++f) {
        if (!SameName(fields[f].Name, name))
            continue;
        info.FieldNo = static_cast<int>(f);
        info.DataType = static_cast<dataset::TFieldType>(fields[f].Type);
        info.Size = fields[f].Size;
        return true;
    }
    return false;
}

std::string_view TTomeEngineDataSet::FilterFieldValue(int fieldNo) {
    const size_t f = static_cast<size_t>(fieldNo);
    const bool blob = IsBlobType(storage_->FieldDefs().at(f).Type);
    if (filterSlot_ < 0) {
        // A find operation tests the cursor's row, which is in the current buffer.
        if (blob) {
            filterValues_.resize(storage_->FieldDefs().size());
            filterValues_[f] = current_.Blobs.at(f) ? current_.Blobs[f]->Value() : std::string();
            filterValues_[f].push_back('\0');
            return filterValues_[f];
        }
        return current_.Values.at(f);
    }
    // Only the fields the expression asks for are read, each at most once per row.
    if (!filterRead_[f]) {
        filterValues_[f] = storage_->ReadFieldOfSlot(filterSlot_, fieldNo);
        if (blob)
            filterValues_[f].push_back('\0');
        filterRead_[f] = true;
    }
    return filterValues_[f];
}

void TTomeEngineDataSet::parseFilter(const std::string& text) {
    if (text.empty()) {
        filterTree_.reset();
        return;
    }
    TFilterParser parser(*this);
    filterTree_ = parser.Parse(text);
}

void TTomeEngineDataSet::SetFilterText(const std::string& text) {
    // Parsing first: a bad text raises and the old one stays.
    if (Active())
        parseFilter(text);
    TTomeDBDataSet::SetFilterText(text);
}

void TTomeEngineDataSet::FilterChanged() {
    CheckBrowseMode();
    if (!filterTree_ && !Filter().empty())
        parseFilter(Filter());
    RebuildList();
    First();
}

bool TTomeEngineDataSet::FilterExpressionAccepts() {
    if (!filterTree_)
        parseFilter(Filter());
    if (!filterTree_)
        return true;
    TFilterEvaluator evaluator(*this);
    return evaluator.Evaluate(*filterTree_, FilterOptions());
}

void TTomeEngineDataSet::applyFilter(TOrderList& rows) {
    TTomeDatabase* db = Database();
    const bool hourGlass = db && db->Session() && db->Session()->SQLHourGlass();
    FilterPass pass(hourGlass, filterSlot_);
    const size_t fieldCount = storage_->FieldDefs().size();
    filterValues_.assign(fieldCount, std::string());
    filterRead_.assign(fieldCount, false);
    // One file lock for the whole pass: the rows read are a consistent picture.
    TTomeFileLock lock(db->FileIO());
    TOrderList kept;
    const size_t count = rows.size();
    for (size_t i = 0; i < count; ++i) {
        filterSlot_ = rows[i].Slot;
        filterRead_.assign(fieldCount, false);
        if (RecordPassesFilter())
            kept.push_back(rows[i]);
        if (OnFilterProgress)
            OnFilterProgress(*this, static_cast<int>(i * 100 / count));
    }
    filterRow_ = {};
    rows = std::move(kept);
}

}  // namespace tome
