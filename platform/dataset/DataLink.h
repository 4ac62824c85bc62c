// A data link is how a view follows a dataset through a data source: it is told when the
// dataset opens or closes, scrolls, changes its records or a field, and when to write
// pending edits back. Views derive from it and override what they need.
#pragma once

#include "platform/dataset/DataSet.h"

namespace dataset {

class TDataSource;

class TDataLink {
  public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const;
    // Open dataset behind an enabled source.
    bool Active() const { return active_; }
    // The dataset is in edit or insert state.
    bool Editing() const { return editing_; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    // Puts the dataset into edit state when the source allows it; true when editing.
    bool Edit();

    // Called by the data source.
    void DataEvent(TDataEvent event, TField* field, int distance);
    void SourceDestroyed();

  protected:
    virtual void ActiveChanged() {}
    virtual void EditingChanged() {}
    virtual void DataSetChanged() {}  // records changed as a whole (open, refresh, post, delete)
    virtual void DataSetScrolled(int /*distance*/) { DataSetChanged(); }
    virtual void RecordChanged(TField* /*field*/) {}  // the current record (or one field) changed
    // The fields were rebuilt (the dataset was reopened while controls were disabled).
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void UpdateData() {}  // write pending control values into the fields
    virtual void CheckBrowseMode() {}
    virtual void FocusControl(TField* /*field*/) {}

  private:
    void updateState();

    TDataSource* dataSource_ = nullptr;
    bool active_ = false;
    bool editing_ = false;
    bool readOnly_ = false;
};

}  // namespace dataset
