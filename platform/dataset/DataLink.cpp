/*
 * Condenses the state of a data source into two cached flags, active and editing, and calls the
 * matching hook only when a flag flips. Attaching, detaching, changing read-only and deUpdateState
 * all end in updateState, which makes that comparison. The other events go to the virtual hooks,
 * and only while the link is active.
 */
#include "platform/dataset/DataLink.h"

#include "platform/dataset/DataSource.h"

namespace dataset {

TDataLink::~TDataLink() {
    if (dataSource_)
        dataSource_->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource* source) {
    if (source == dataSource_)
        return;
    if (dataSource_)
        dataSource_->RemoveLink(this);
    dataSource_ = source;
    if (dataSource_)
        dataSource_->AddLink(this);
    updateState();
}

TDataSet* TDataLink::DataSet() const {
    return dataSource_ ? dataSource_->DataSet() : nullptr;
}

void TDataLink::SetReadOnly(bool readOnly) {
    if (readOnly_ == readOnly)
        return;
    readOnly_ = readOnly;
    updateState();
}

bool TDataLink::Edit() {
    // The answer is the cached editing_ flag, which updateState sets when the dataset's state
    // event comes back through the source.
    if (!readOnly_ && dataSource_)
        dataSource_->Edit();
    return editing_;
}

void TDataLink::SourceDestroyed() {
    // Cleared first, so that updateState sees dsInactive and the destructor does not call a dead
    // source.
    dataSource_ = nullptr;
    updateState();
}

void TDataLink::updateState() {
    TDataSetState state = dataSource_ ? dataSource_->State() : dsInactive;
    bool active = state != dsInactive && state != dsOpening;
    if (active != active_) {
        // Stored before the hook runs, because overrides read Active().
        active_ = active;
        ActiveChanged();
    }
    bool editing = !readOnly_ && (state == dsEdit || state == dsInsert);
    if (editing != editing_) {
        editing_ = editing;
        EditingChanged();
    }
}

void TDataLink::DataEvent(TDataEvent event, TField* field, int distance) {
    // Handled ahead of the active_ check, since this event is what wakes an inactive link.
    if (event == deUpdateState) {
        updateState();
        return;
    }
    if (!active_)
        return;
    switch (event) {
        case deFieldChange:
            RecordChanged(field);
            break;
        case deRecordChange:
            RecordChanged(nullptr);
            break;
        case deDataSetChange:
            DataSetChanged();
            break;
        case deDataSetScroll:
            DataSetScrolled(distance);
            break;
        case deLayoutChange:
            LayoutChanged();
            break;
        case deUpdateRecord:
            UpdateData();
            break;
        case deCheckBrowseMode:
            CheckBrowseMode();
            break;
        case deFocusControl:
            FocusControl(field);
            break;
        default:
            break;
    }
}

}  // namespace dataset
