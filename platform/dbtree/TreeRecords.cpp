/*
 * Reads the tree's records from a dataset and writes tree changes back through its cursor. Each
 * write first makes the wanted record current or appends one, then fills the fields. append,
 * setParent and copy post at once through postOrCancel, while setTitle leaves the record in edit
 * state. Operations on several records post or delete them one by one, so records handled before
 * an error stay changed.
 */
#include "platform/dbtree/TreeRecords.h"

#include <unordered_map>

#include "platform/dataset/FieldTypeInfo.h"
#include "platform/dbtree/DataSetScan.h"

namespace dbtree {

using dataset::TDataSet;
using dataset::TField;
using dataset::TValue;

TTreeRecords::TTreeRecords(TDataSet& dataSet, std::string keyField, std::string parentField,
                           std::string listField)
    : dataSet_(dataSet),
      keyName_(std::move(keyField)),
      parentName_(std::move(parentField)),
      listName_(std::move(listField)) {}

TField& TTreeRecords::keyField() const {
    return *dataSet_.FieldByName(keyName_);
}

TField& TTreeRecords::parentField() const {
    return *dataSet_.FieldByName(parentName_);
}

TField& TTreeRecords::listField() const {
    return *dataSet_.FieldByName(listName_);
}

bool TTreeRecords::datasetAssignsKeys() const {
    return keyField().DataType() == dataset::ftAutoInc;
}

int TTreeRecords::titleBytes() const {
    const TField& field = listField();
    if (!dataset::IsStringType(field.DataType()))
        return 0;
    // A positive display width can only lower the limit: size 100 with width 40 gives 40, with
    // width 0 it gives 100.
    return field.DisplayWidth() > 0 ? std::min(field.DisplayWidth(), field.Size()) : field.Size();
}

std::optional<std::vector<TTreeRecords::Raw>> TTreeRecords::readAll() const {
    TField& key = keyField();
    TField& parent = parentField();
    TField& list = listField();
    std::vector<Raw> records;
    // The count only sizes the reservation, and a negative one is taken as 0.
    records.reserve(static_cast<size_t>(std::max(0, dataSet_.RecordCount())));
    bool read = dbview::ScanRecords(dataSet_, [&] {
        records.push_back(Raw{key.AsLargeInt(), parent.AsLargeInt(), list.AsString()});
    });
    // Keeps a dataset that could not be read apart from one without records, which gives an empty
    // vector.
    if (!read)
        return std::nullopt;
    return records;
}

std::optional<int64_t> TTreeRecords::currentKey() const {
    if (!dataSet_.Active() || dataSet_.IsEmpty())
        return std::nullopt;
    TField& key = keyField();
    if (key.IsNull())
        return std::nullopt;
    return key.AsLargeInt();
}

bool TTreeRecords::locate(int64_t key) {
    // Staying on the current record leaves an edit in progress on it alone. A record being
    // inserted may already carry the key without being stored, so that case still goes through
    // Locate.
    if (currentKey() == key && dataSet_.State() != dataset::dsInsert)
        return true;
    return dataSet_.Locate(keyName_, TValue(key), 0);
}

void TTreeRecords::locateOrRaise(int64_t key) {
    if (!locate(key))
        dataset::DatabaseError("Record not found");
}

void TTreeRecords::postOrCancel(const std::function<void()>& fill) {
    try {
        fill();
        dataSet_.Post();
    } catch (...) {
        // The state is checked because the failure may come when no edit is open any more.
        if (dataSet_.State() == dataset::dsEdit || dataSet_.State() == dataset::dsInsert) {
            // An error from Cancel is swallowed so that the caller gets the one that made the
            // write fail.
            try {
                dataSet_.Cancel();
            } catch (...) {
            }
        }
        throw;
    }
}

int64_t TTreeRecords::append(int64_t parentKey, const TKeySource& nextKey) {
    // Decides who supplies the key: nextKey is called only when the key field is not ftAutoInc.
    const bool assigned = datasetAssignsKeys();
    dataSet_.Append();
    postOrCancel([&] {
        if (!assigned)
            keyField().SetAsLargeInt(nextKey());
        parentField().SetAsLargeInt(parentKey);
        listField().SetAsString("");
    });
    // Read after the post, since the dataset may assign the key only then.
    return keyField().AsLargeInt();
}

void TTreeRecords::setParent(int64_t key, int64_t parentKey) {
    locateOrRaise(key);
    dataSet_.Edit();
    postOrCancel([&] { parentField().SetAsLargeInt(parentKey); });
}

void TTreeRecords::setTitle(int64_t key, const std::string& text) {
    locateOrRaise(key);
    dataSet_.Edit();
    listField().SetAsString(text);
}

void TTreeRecords::remove(const std::vector<int64_t>& keys) {
    // A key that is no longer found is skipped, not reported as an error.
    for (int64_t key : keys)
        if (locate(key))
            dataSet_.Delete();
}

// Copying {5, 1} and {7, 5} under 9, with new keys 20 and 21: the first copy gets parent 9 and
// records 5 -> 20, so the second, whose stored parent is 5, gets parent 20.
std::vector<int64_t> TTreeRecords::copy(const std::vector<std::pair<int64_t, int64_t>>& nodes,
                                        int64_t targetParent, const TKeySource& nextKey) {
    const bool assigned = datasetAssignsKeys();
    TField& key = keyField();
    TField& parent = parentField();
    std::unordered_map<int64_t, int64_t> copies;  // original key -> key of its copy
    std::vector<int64_t> newKeys;
    newKeys.reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        const auto [original, originalParent] = nodes[i];
        locateOrRaise(original);
        // The values are taken before Append, which makes the new record the current one.
        std::vector<TValue> values;
        for (int f = 0; f < dataSet_.FieldCount(); ++f)
            values.push_back(dataSet_.Field(f)->Value());
        auto mapped = copies.find(originalParent);
        // The first node, and one whose parent has not been copied, goes directly under the
        // target.
        const int64_t newParent = i == 0 || mapped == copies.end() ? targetParent : mapped->second;
        dataSet_.Append();
        postOrCancel([&] {
            for (int f = 0; f < dataSet_.FieldCount(); ++f) {
                TField* field = dataSet_.Field(f);
                // Keys (and any other counter) are the dataset's to assign.
                if (field == &key || field == &parent || field->ReadOnly() ||
                    field->DataType() == dataset::ftAutoInc || values[static_cast<size_t>(f)].IsNull())
                    continue;
                field->SetValue(values[static_cast<size_t>(f)]);
            }
            if (!assigned)
                key.SetAsLargeInt(nextKey());
            parent.SetAsLargeInt(newParent);
        });
        // Stored after the post, when the key is final, for the children that follow.
        copies[original] = key.AsLargeInt();
        newKeys.push_back(copies[original]);
    }
    return newKeys;
}

}  // namespace dbtree
