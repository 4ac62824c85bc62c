/*
 * Attaches a dataset to a database found by name through a session, and detaches it again. The
 * methods share database_: OpenDatabase sets it, CloseDatabase clears it, and while it is set the
 * setters refuse a different database or session name. A password may still be given then and goes
 * straight on to the open database.
 */
#include "engine/TomeDBDataSet.h"

#include <mutex>

#include "engine/TomeDatabase.h"
#include "engine/TomeSession.h"
#include "platform/dataset/DatabaseError.h"

namespace tome {

TTomeDBDataSet::TTomeDBDataSet(const void* owner) : owner_(owner) {
    if (owner_)
        Sessions().AddClient(this);
}

TTomeDBDataSet::~TTomeDBDataSet() {
    if (owner_)
        Sessions().RemoveClient(this);
}

void TTomeDBDataSet::SetDatabaseName(const std::string& name) {
    if (name == databaseName_)
        return;
    if (database_)
        dataset::DatabaseError("Cannot perform this operation on an open database");
    databaseName_ = name;
    DatabaseNameChanged();
}

void TTomeDBDataSet::SetSessionName(const std::string& name) {
    if (name == sessionName_)
        return;
    if (database_)
        dataset::DatabaseError("Cannot perform this operation on an open database");
    sessionName_ = name;
}

void TTomeDBDataSet::SetDatabasePassword(const std::string& password) {
    password_ = password;
    passwordGiven_ = true;
    if (database_)
        database_->SetDatabasePassword(password);
}

TTomeDatabase& TTomeDBDataSet::OpenDatabase() {
    // The mutex has to be recursive: CloseDatabase locks it again when the access check below
    // fails.
    std::lock_guard<std::recursive_mutex> g(Sessions().Lock());
    if (!database_) {
        TTomeSession& session = Sessions().FindSession(sessionName_);
        database_ = &session.OpenDatabase(databaseName_, mediumType_, this);
    }
    try {
        database_->CheckAccess();
    } catch (...) {
        CloseDatabase();
        throw;
    }
    return *database_;
}

void TTomeDBDataSet::CloseDatabase() {
    std::lock_guard<std::recursive_mutex> g(Sessions().Lock());
    TTomeDatabase* db = database_;
    // Cleared before the release, so code reached from there already sees the dataset as closed,
    // and a second close does nothing.
    database_ = nullptr;
    if (!db)
        return;
    if (TTomeSession* session = db->Session())
        session->ReleaseDatabase(*db, this);
    else
        db->DetachDataSet(this);
}

}  // namespace tome
