// A data source joins one dataset to the views (data links) that follow it.
#pragma once

#include <functional>
#include <vector>

#include "platform/dataset/DataSet.h"

namespace dataset {

class TDataLink;
class TDataSource;
using TDataChangeEvent = std::function<void(TDataSource&, TField* field)>;
using TDataSourceNotifyEvent = std::function<void(TDataSource&)>;

class TDataSource {
  public:
    TDataSource() = default;
    explicit TDataSource(TDataSet* dataSet) { SetDataSet(dataSet); }
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    TDataSet* DataSet() const { return dataSet_; }
    // Raises "Circular datalinks are not allowed" when the dataset depends on this source.
    void SetDataSet(TDataSet* dataSet);
    // A disabled source shows its links an inactive dataset.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Whether editing a linked control may put the dataset into edit state by itself.
    bool AutoEdit() const { return autoEdit_; }
    void SetAutoEdit(bool autoEdit) { autoEdit_ = autoEdit; }
    // The dataset's state as the links see it (dsInactive when disabled or without dataset).
    TDataSetState State() const;
    // Puts the dataset into edit state when AutoEdit allows and it is browsing.
    void Edit();

    TDataChangeEvent OnDataChange;         // record, field or scroll changes
    TDataSourceNotifyEvent OnStateChange;  // state changes
    TDataSourceNotifyEvent OnUpdateData;   // before a post: controls write their values

    // Called by the dataset and by links.
    void DataEvent(TDataEvent event, TField* field, int distance);
    void AddLink(TDataLink* link);
    void RemoveLink(TDataLink* link);
    void DataSetDestroyed();

  private:
    void notifyLinks(TDataEvent event, TField* field, int distance);

    TDataSet* dataSet_ = nullptr;
    bool enabled_ = true;
    bool autoEdit_ = true;
    TDataSetState lastState_ = dsInactive;
    std::vector<TDataLink*> links_;
};

}  // namespace dataset
