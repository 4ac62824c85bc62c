/*
 * Opens a named table of a database, picks the index that orders its rows and, when a master is
 * linked, narrows them to those matching the master's current values. The master link turns each
 * master event it handles into MasterChanged, which rebuilds the row list and goes to the first
 * row. BaseList supplies either the whole order or the matching range, and the range depends on
 * the index that ChooseOrder set.
 */
#include "engine/TomeTable.h"

#include "engine/TomeCollation.h"
#include "engine/TomeDatabase.h"
#include "platform/dataset/DataSetMessages.h"
#include "platform/dataset/IndexDefs.h"

namespace tome {

using dataset::DatabaseError;

// Follows the master dataset and tells the detail table when it moved or changed.
class TTomeTable::TMasterLink : public dataset::TDataLink {
  public:
    explicit TMasterLink(TTomeTable& table) : table_(table) {}

  protected:
    void ActiveChanged() override { table_.MasterChanged(); }
    void DataSetChanged() override { table_.MasterChanged(); }
    void DataSetScrolled(int) override { table_.MasterChanged(); }

  private:
    TTomeTable& table_;
};

TTomeTable::TTomeTable(const void* owner)
    : TTomeEngineDataSet(owner), masterLink_(std::make_unique<TMasterLink>(*this)) {}

TTomeTable::~TTomeTable() {
    // An exception leaving a destructor would end the program, so errors from closing are
    // swallowed. The link is detached afterwards in either case, while the table it refers to
    // still exists.
    try {
        Close();
    } catch (...) {
    }
    masterLink_->SetDataSource(nullptr);
}

void TTomeTable::SetTableName(const std::string& name) {
    if (name == tableName_)
        return;
    if (Active())
        DatabaseError(dataset::msg::SDataSetOpen);
    tableName_ = name;
}

void TTomeTable::DatabaseNameChanged() {
    // Both names refer to things inside the old database and mean nothing in the new one.
    tableName_.clear();
    indexName_.clear();
}

void TTomeTable::SetIndexName(const std::string& name) {
    indexName_ = name;
    if (!Active())
        return;
    CheckBrowseMode();
    // The order must be chosen before the list is rebuilt from it. The cursor then goes to the
    // first row, so the former position is not kept.
    ChooseOrder();
    RebuildList();
    First();
}

void TTomeTable::SetReadOnly(bool readOnly) {
    if (readOnly == readOnly_)
        return;
    if (Active())
        DatabaseError(dataset::msg::SDataSetOpen);
    readOnly_ = readOnly;
}

TTomeTableIO& TTomeTable::OpenStorage(TTomeDatabase& database) {
    TTomeTableIO* storage = database.FindTableIO(tableName_);
    if (!storage)
        dataset::DatabaseErrorFmt("Table '%s' not found", tableName_);
    storage->OpenTable();
    return *storage;
}

// The index named by IndexName (ignoring case), else the first primary index, else the
// natural order; an unknown name is no error.
void TTomeTable::ChooseOrder() {
    const auto& indexes = Storage()->IndexDefs();
    int chosen = -1;
    if (!indexName_.empty())
        for (size_t i = 0; i < indexes.size() && chosen < 0; ++i)
            if (tome::CompareText(indexes[i].Name, indexName_, true) == 0)
                chosen = static_cast<int>(i);
    if (chosen < 0)
        chosen = Storage()->PrimaryIndex();
    SetCurrentIndex(chosen);
}

bool TTomeTable::rangeActive() const {
    // An index is required because the range is found by binary search, which works only on rows
    // sorted by the key.
    return masterLink_->Active() && !masterFields_.empty() && CurrentIndex() >= 0;
}

// With an active master the rows are the range of the current index whose leading key
// fields equal the master's values, found by two binary searches.
TOrderList TTomeTable::BaseList() const {
    const TOrderList& order = Storage()->OrderList(CurrentIndex());
    if (!rangeActive())
        return order;
    dataset::TDataSet* master = masterLink_->DataSet();
    const std::vector<std::string> names = dataset::SplitFieldNames(masterFields_);
    const TTomeIndexDef& index = Storage()->IndexDefs().at(static_cast<size_t>(CurrentIndex()));
    // Fields pair up by position, not by name: the first master field supplies the first index
    // field. Surplus names on either side are ignored, so three master fields on a two-field index
    // compare two.
    const int keyCount = static_cast<int>(std::min(names.size(), index.FieldNumbers.size()));
    TTomeRowValues values(Storage()->FieldDefs().size());
    for (int k = 0; k < keyCount; ++k) {
        const int f = index.FieldNumbers[static_cast<size_t>(k)];
        dataset::TValue v = master->FieldByName(names[static_cast<size_t>(k)])->Value();
        // A master value that cannot be converted to the key field's type matches no row, so the
        // detail is empty.
        if (!ValueToSlot(f, v, values[static_cast<size_t>(f)].Data))
            return {};
    }
    // First row not below the key, and first row above it.
    auto bound = [&](bool upper) {
        // A positive `c` means the master's values lie above the row's key. For keys 1, 2, 2, 3
        // and master value 2, the lower search ends at 1 and the upper one at 3, which gives the
        // rows at positions 1 and 2. Without a match both bounds are equal and the list is empty.
        int low = 0, high = static_cast<int>(order.size());
        while (low < high) {
            const int mid = (low + high) / 2;
            const int c = Storage()->CompareKey(values, order[static_cast<size_t>(mid)].Slot, CurrentIndex(),
                                                false, keyCount);
            if (upper ? c >= 0 : c > 0)
                low = mid + 1;
            else
                high = mid;
        }
        return low;
    };
    const int first = bound(false), last = bound(true);
    return TOrderList(order.begin() + first, order.begin() + last);
}

void TTomeTable::MasterChanged() {
    // A closed table has no list to rebuild, and without master fields the master's moves do not
    // affect the rows.
    if (!Active() || masterFields_.empty())
        return;
    CheckBrowseMode();
    RebuildList();
    First();
}

dataset::TDataSource* TTomeTable::MasterSource() const {
    return masterLink_->DataSource();
}

void TTomeTable::SetMasterSource(dataset::TDataSource* source) {
    if (source == MasterSource())
        return;
    // Walks up the chain of masters before linking. If B already follows A, giving A a source on B
    // leads from B to A itself and is refused. The walk ends at a missing source or at a dataset
    // that is not a TTomeTable.
    for (dataset::TDataSource* s = source; s;) {
        if (s->DataSet() == this)
            DatabaseError(dataset::msg::SCircularDataLink);
        auto* table = dynamic_cast<TTomeTable*>(s->DataSet());
        s = table ? table->MasterSource() : nullptr;
    }
    masterLink_->SetDataSource(source);
    MasterChanged();
}

void TTomeTable::SetMasterFields(const std::string& fields) {
    masterFields_ = fields;
    MasterChanged();
}

bool TTomeTable::IsLinkedTo(const dataset::TDataSource* source) const {
    // Follows the same chain upwards, so a source further up counts as linked, not just the direct
    // one.
    for (dataset::TDataSource* s = MasterSource(); s;) {
        if (s == source)
            return true;
        auto* table = dynamic_cast<TTomeTable*>(s->DataSet());
        s = table ? table->MasterSource() : nullptr;
    }
    return false;
}

}  // namespace tome
