/*
 * Passes a dataset's events on to the links that follow it, and then to its own handlers. Links
 * see a state of the source's own, which is inactive while it is disabled or has no dataset. A
 * change of that state is reported only when it differs from the last one reported. Source and
 * dataset know each other, so whichever goes first must tell the other.
 */
#include "platform/dataset/DataSource.h"

#include <algorithm>

#include "platform/dataset/DataLink.h"
#include "platform/dataset/DataSetMessages.h"

namespace dataset {

TDataSource::~TDataSource() {
    if (dataSet_)
        dataSet_->DetachDataSource(this);
    // Works on a copy, so a link may remove itself from links_ while it is being told.
    auto links = links_;
    for (TDataLink* link : links)
        link->SourceDestroyed();
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (dataSet == dataSet_)
        return;
    // Checked before detaching, so a refused dataset leaves the old connection intact.
    if (dataSet && dataSet->IsLinkedTo(this))
        DatabaseError(msg::SCircularDataLink);
    if (dataSet_)
        dataSet_->DetachDataSource(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->AttachDataSource(this);
    DataEvent(deUpdateState, nullptr, 0);
}

void TDataSource::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    DataEvent(deUpdateState, nullptr, 0);
}

TDataSetState TDataSource::State() const {
    return dataSet_ && enabled_ ? dataSet_->State() : dsInactive;
}

void TDataSource::Edit() {
    if (autoEdit_ && State() == dsBrowse)
        dataSet_->Edit();
}

void TDataSource::AddLink(TDataLink* link) {
    if (std::find(links_.begin(), links_.end(), link) == links_.end())
        links_.push_back(link);
}

void TDataSource::RemoveLink(TDataLink* link) {
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

void TDataSource::DataSetDestroyed() {
    dataSet_ = nullptr;
    DataEvent(deUpdateState, nullptr, 0);
}

// Walks a copy because a link may add or remove links while it handles the event; the lookup skips
// links removed since the copy was made.
void TDataSource::notifyLinks(TDataEvent event, TField* field, int distance) {
    auto links = links_;
    for (TDataLink* link : links)
        if (std::find(links_.begin(), links_.end(), link) != links_.end())
            link->DataEvent(event, field, distance);
}

void TDataSource::DataEvent(TDataEvent event, TField* field, int distance) {
    // Handled before the enabled_ test, since disabling must itself be reported: a browsing
    // dataset then changes from dsBrowse to dsInactive.
    if (event == deUpdateState) {
        TDataSetState state = State();
        if (state == lastState_)
            return;
        lastState_ = state;
        notifyLinks(event, field, distance);
        if (OnStateChange)
            OnStateChange(*this);
        return;
    }
    if (!enabled_)
        return;
    notifyLinks(event, field, distance);
    switch (event) {
        case deFieldChange:
        case deRecordChange:
        case deDataSetChange:
        case deDataSetScroll:
        case deLayoutChange:
            // The field is passed on only for deFieldChange; nullptr means that the whole record
            // or view may have changed.
            if (OnDataChange)
                OnDataChange(*this, event == deFieldChange ? field : nullptr);
            break;
        case deUpdateRecord:
            if (OnUpdateData)
                OnUpdateData(*this);
            break;
        default:
            break;
    }
}

}  // namespace dataset
