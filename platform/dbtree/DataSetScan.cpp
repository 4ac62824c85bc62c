#include "platform/dbtree/DataSetScan.h"

#include <algorithm>
#include <vector>

namespace dbview {
namespace {

std::vector<const dataset::TDataSet*>& scanned() {
    static std::vector<const dataset::TDataSet*> sets;
    return sets;
}

// Marks a dataset as scanned and its controls disabled for the lifetime of the guard.
class ScanGuard {
  public:
    explicit ScanGuard(dataset::TDataSet& dataSet) : dataSet_(dataSet) {
        scanned().push_back(&dataSet_);
        dataSet_.DisableControls();
    }
    ~ScanGuard() {
        // Re-enabling may notify the views; they must still see the dataset as scanned.
        dataSet_.EnableControls();
        auto& sets = scanned();
        sets.erase(std::find(sets.begin(), sets.end(), &dataSet_));
    }
    ScanGuard(const ScanGuard&) = delete;
    ScanGuard& operator=(const ScanGuard&) = delete;

  private:
    dataset::TDataSet& dataSet_;
};

}  // namespace

bool IsScanning(const dataset::TDataSet* dataSet) {
    const auto& sets = scanned();
    return std::find(sets.begin(), sets.end(), dataSet) != sets.end();
}

bool ScanRecords(dataset::TDataSet& dataSet, const std::function<void()>& perRecord) {
    if (!dataSet.Active() || dataSet.State() != dataset::dsBrowse)
        return false;
    ScanGuard guard(dataSet);
    const dataset::TBookmark start = dataSet.GetBookmark();
    auto restore = [&] {
        if (start.empty())
            dataSet.First();
        else
            dataSet.GotoBookmark(start);
    };
    try {
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
            perRecord();
    } catch (...) {
        try {
            restore();
        } catch (...) {
        }
        throw;
    }
    restore();
    return true;
}

}  // namespace dbview
