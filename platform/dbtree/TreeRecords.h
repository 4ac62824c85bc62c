// The record side of a data-bound tree: reads the key, parent and text of every record
// and writes the changes made through the tree (new, moved, renamed, deleted and copied
// nodes) into the dataset. Errors of the dataset propagate; a failed write cancels the
// edit it started, so the dataset is never left holding half a change.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dataset/DataSet.h"

namespace dbtree {

class TTreeRecords {
  public:
    struct Raw {
        int64_t key;
        int64_t parentKey;
        std::string text;  // code page 936 bytes of the list field
    };
    // A key for a new record when the dataset does not assign one (key not ftAutoInc).
    using TKeySource = std::function<int64_t()>;

    TTreeRecords(dataset::TDataSet& dataSet, std::string keyField, std::string parentField,
                 std::string listField);

    dataset::TDataSet& dataSet() const { return dataSet_; }
    dataset::TField& keyField() const;
    dataset::TField& parentField() const;
    dataset::TField& listField() const;
    // Whether the dataset assigns keys itself (an ftAutoInc key field).
    bool datasetAssignsKeys() const;
    // Bytes the list field holds (0: no limit known).
    int titleBytes() const;

    // Every record, in dataset order; nullopt when the dataset is not browsing.
    std::optional<std::vector<Raw>> readAll() const;
    // Key of the current record; nullopt without one.
    std::optional<int64_t> currentKey() const;
    // Makes the record of `key` current (no move when it already is); false when missing.
    bool locate(int64_t key);
    // The same, raising "Record not found" when the record is missing.
    void locateOrRaise(int64_t key);

    // Appends and posts a record under `parentKey` with an empty title; the new key.
    int64_t append(int64_t parentKey, const TKeySource& nextKey);
    void setParent(int64_t key, int64_t parentKey);
    // Puts the record into edit state and writes the title; the next save or move posts it.
    void setTitle(int64_t key, const std::string& text);
    // Deletes the records in the order given (children before their parents).
    void remove(const std::vector<int64_t>& keys);
    // Duplicates records (key and stored parent, each parent before its children) under
    // `targetParent`; every field is copied, parent links go to the copies. The new keys,
    // in the same order.
    std::vector<int64_t> copy(const std::vector<std::pair<int64_t, int64_t>>& nodes, int64_t targetParent,
                              const TKeySource& nextKey);

  private:
    // Runs `fill` on the record being edited or inserted and posts it; cancels on error.
    void postOrCancel(const std::function<void()>& fill);

    dataset::TDataSet& dataSet_;
    std::string keyName_, parentName_, listName_;
};

}  // namespace dbtree
