// Edit, insert, post, cancel, delete and refresh.
#include "platform/dataset/DataSet.h"

#include "platform/dataset/DataSetMessages.h"

namespace dataset {

void TDataSet::checkCanModify() const {
    if (!GetCanModify())
        DatabaseError(msg::SDataSetReadOnly);
}

// Inserting counts as editing here, so both states pass.
void TDataSet::checkEditing() const {
    if (state_ != dsEdit && state_ != dsInsert)
        DatabaseError(msg::SNotEditing);
}

// Runs the operation until it succeeds or an exception leaves the loop. Only EDatabaseError
// reaches the handler; other exceptions pass straight through. An answer other than daFail or
// daAbort runs the operation again, with no limit on the number of tries.
void TDataSet::runWithErrorEvent(const std::function<void()>& operation, const TDataSetErrorEvent& handler) {
    for (;;) {
        try {
            operation();
            return;
        } catch (EDatabaseError& error) {
            if (!handler)
                throw;
            // Preset to daFail, so a handler that leaves the action alone gets the original error
            // rethrown.
            TDataAction action = daFail;
            handler(*this, error, action);
            if (action == daFail)
                throw;
            if (action == daAbort)
                Abort();
        }
    }
}

void TDataSet::CheckBrowseMode() {
    checkActive();
    DataEvent(deCheckBrowseMode);
    if (state_ == dsEdit || state_ == dsInsert) {
        // Views hand over their pending values first, because that may set modified_, which
        // decides between Post and Cancel.
        UpdateRecord();
        if (modified_)
            Post();
        else
            Cancel();
    }
}

void TDataSet::UpdateRecord() {
    checkEditing();
    DataEvent(deUpdateRecord);
}

void TDataSet::Edit() {
    if (state_ == dsEdit || state_ == dsInsert)
        return;
    checkActive();
    if (!recordActive_) {
        // Editing an empty dataset starts a new record, as views expect.
        Append();
        return;
    }
    checkCanModify();
    fire(BeforeEdit);
    // The state changes only after InternalEdit succeeds, so a failure leaves the dataset
    // browsing.
    runWithErrorEvent([this] { InternalEdit(); }, OnEditError);
    SetState(dsEdit);
    DataEvent(deRecordChange);
    fire(AfterEdit);
}

void TDataSet::beginInsert(bool append) {
    checkActive();
    CheckBrowseMode();
    checkCanModify();
    fire(BeforeInsert);
    fire(BeforeScroll);
    InternalInsert(append);
    SetState(dsInsert);
    try {
        fire(OnNewRecord);
    } catch (...) {
        // The state is already dsInsert here, so Cancel takes back the half-started record before
        // the error goes on.
        Cancel();
        throw;
    }
    // Cleared after OnNewRecord so that default values do not count as changes; CheckBrowseMode
    // then cancels an untouched insert instead of posting it.
    modified_ = false;
    DataEvent(deDataSetChange);
    fire(AfterInsert);
    fire(AfterScroll);
}

void TDataSet::checkRequiredFields() {
    for (const auto& field : fields_)
        if (field->Required() && !field->ReadOnly() && field->IsNull())
            DatabaseErrorFmt(msg::SFieldRequired, field->DisplayLabel());
}

void TDataSet::Post() {
    // Also rejects a call outside edit or insert state, through checkEditing.
    UpdateRecord();
    DataEvent(deCheckBrowseMode);
    fire(BeforePost);
    // Runs after BeforePost, so that handler can still fill in a required field.
    checkRequiredFields();
    // If this throws, the lines below are skipped and the dataset stays in edit or insert state
    // with its values.
    runWithErrorEvent([this] { InternalPost(); }, OnPostError);
    SetState(dsBrowse);
    Resync();
    DataEvent(deDataSetChange);
    fire(AfterPost);
}

void TDataSet::Cancel() {
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    DataEvent(deCheckBrowseMode);
    fire(BeforeCancel);
    InternalCancel();
    SetState(dsBrowse);
    Resync();
    DataEvent(deDataSetChange);
    fire(AfterCancel);
}

void TDataSet::Delete() {
    checkActive();
    // A record still being inserted is not stored yet, so deleting it means cancelling; no delete
    // events fire.
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (!recordActive_)
        DatabaseError(msg::SDataSetEmpty);
    checkCanModify();
    DataEvent(deCheckBrowseMode);
    fire(BeforeDelete);
    fire(BeforeScroll);
    runWithErrorEvent([this] { InternalDelete(); }, OnDeleteError);
    SetState(dsBrowse);
    Resync();
    DataEvent(deDataSetChange);
    fire(AfterDelete);
    fire(AfterScroll);
}

void TDataSet::Refresh() {
    checkActive();
    // A pending edit is posted or cancelled before the records are reloaded.
    CheckBrowseMode();
    fire(BeforeRefresh);
    InternalRefresh();
    Resync();
    DataEvent(deDataSetChange);
    fire(AfterRefresh);
}

}  // namespace dataset
