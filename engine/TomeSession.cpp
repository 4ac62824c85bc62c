/*
 * Runs a session, a named holder of databases that creates them on demand, connects them and takes
 * them down. A data set comes in through OpenDatabase, which finds or makes the database, connects
 * it and attaches the data set; it leaves through ReleaseDatabase, which detaches it and lets
 * DropIfUnused decide. Databases created by the session are then deleted, others just
 * disconnected. The lock of the session list guards the database list and must be recursive,
 * because these methods call one another while holding it.
 */
#include "engine/TomeSession.h"

#include <algorithm>
#include <mutex>

#include "engine/TomeDBDataSet.h"
#include "engine/TomeDatabase.h"
#include "platform/dataset/DatabaseError.h"

namespace tome {

using dataset::DatabaseError;
using dataset::DatabaseErrorFmt;

namespace {
TTomeWaitCursorHook& waitCursorHook() {
    static TTomeWaitCursorHook hook;
    return hook;
}
}  // namespace

void SetWaitCursorHook(TTomeWaitCursorHook hook) {
    waitCursorHook() = std::move(hook);
}

void ShowWaitCursor(bool busy) {
    // Calling an empty std::function throws, so without a hook nothing is called.
    if (waitCursorHook())
        waitCursorHook()(busy);
}

// The check comes before AddSession, so a refused session never enters the list. Sessions without
// an owner are not checked.
TTomeSession::TTomeSession(std::string componentName, const void* owner)
    : list_(Sessions()), componentName_(std::move(componentName)), owner_(owner) {
    std::lock_guard<std::recursive_mutex> g(list_.Lock());
    if (owner_) {
        for (TTomeSession* s : list_.Sessions())
            if (s->owner_ == owner_ && s->autoSessionName_)
                DatabaseErrorFmt(
                    "Cannot add a session to the form or data-module while session '%s' has AutoSessionName "
                    "enabled",
                    s->sessionName_);
    }
    list_.AddSession(this);
}

TTomeSession::TTomeSession(std::string componentName, const void* owner, TTomeSessionList* list)
    : list_(*list), componentName_(std::move(componentName)), owner_(owner), sessionName_("Default") {
    list_.AddSession(this);
}

// Deactivation may raise, and an exception leaving a destructor would end the program, so it is
// swallowed. Databases still listed afterwards lose their link, so that they do not point to a
// session that is gone.
TTomeSession::~TTomeSession() {
    try {
        SetActive(false);
    } catch (...) {
    }
    std::lock_guard<std::recursive_mutex> g(list_.Lock());
    for (TTomeDatabase* db : databases_)
        db->SetSessionLink(nullptr);
    databases_.clear();
    if (autoNumber_)
        list_.ReleaseAutoNumber(autoNumber_);
    list_.RemoveSession(this);
}

// An unchanged name passes even on an active session. An empty one can be set, but SetActive
// refuses to start under it.
void TTomeSession::SetSessionName(const std::string& name) {
    std::lock_guard<std::recursive_mutex> g(list_.Lock());
    if (autoSessionName_)
        DatabaseError("Cannot modify SessionName while AutoSessionName is enabled");
    if (name == sessionName_)
        return;
    if (active_)
        DatabaseError("Cannot perform this operation on an active session");
    TTomeSession* other = name.empty() ? nullptr : list_.FindSessionOrNull(name);
    if (other && other != this)
        DatabaseErrorFmt("Duplicate session name '%s'", name);
    sessionName_ = name;
}

void TTomeSession::SetComponentName(const std::string& name) {
    componentName_ = name;
    if (autoSessionName_)
        applyAutoName();
}

void TTomeSession::SetAutoSessionName(bool enabled) {
    std::lock_guard<std::recursive_mutex> g(list_.Lock());
    if (enabled == autoSessionName_)
        return;
    if (active_)
        DatabaseError("Cannot perform this operation on an active session");
    if (enabled && owner_) {
        for (TTomeSession* s : list_.Sessions())
            if (s != this && s->owner_ == owner_)
                DatabaseError(
                    "Cannot enable AutoSessionName property with more than one session on a form or "
                    "data-module");
    }
    autoSessionName_ = enabled;
    if (enabled) {
        // The number must be taken first because it becomes part of the name: component "Notes"
        // with number 2 gives "Notes_2".
        autoNumber_ = list_.TakeAutoNumber();
        applyAutoName();
    } else {
        // The session keeps its last automatic name and gives back just the number; 0 tells the
        // destructor that none is held.
        list_.ReleaseAutoNumber(autoNumber_);
        autoNumber_ = 0;
    }
}

void TTomeSession::applyAutoName() {
    sessionName_ = componentName_ + "_" + std::to_string(autoNumber_);
    spreadName();
}

void TTomeSession::spreadName() {
    for (TTomeSessionClient* c : list_.ClientsOf(owner_))
        c->TakeSessionName(sessionName_);
}

void TTomeSession::SetActive(bool active) {
    std::lock_guard<std::recursive_mutex> g(list_.Lock());
    if (active == active_)
        return;
    if (active) {
        if (sessionName_.empty())
            DatabaseError("Session name missing");
        if (this != &list_.Default())
            list_.Default().SetActive(true);
        // Set ahead of the handler, so that a SetActive(true) from within OnStartup returns at
        // once.
        active_ = true;
        if (OnStartup)
            OnStartup(*this);
        return;
    }
    // Databases the session created are freed, the others disconnected.
    std::vector<TTomeDatabase*> dbs = databases_;
    // Goes through a copy, newest first, because a database that goes may leave databases_ through
    // RemoveDatabase. If one raises, active_ stays true.
    for (auto it = dbs.rbegin(); it != dbs.rend(); ++it) {
        TTomeDatabase* db = *it;
        if (db->CreatedBySession())
            delete db;
        else
            db->SetConnected(false);
    }
    active_ = false;
}

void TTomeSession::SetLockRetryCount(int count) {
    lockRetryCount_ = std::max(count, 0);
    applyLockRetry();
}

void TTomeSession::SetLockWaitTime(int ms) {
    lockWaitTime_ = std::max(ms, 0);
    applyLockRetry();
}

// Connected databases follow a change of the retry policy at once.
void TTomeSession::applyLockRetry() {
    std::lock_guard<std::recursive_mutex> g(list_.Lock());
    for (TTomeDatabase* db : databases_)
        if (db->Connected())
            db->FileIO().SetLockRetry(lockRetryCount_, lockWaitTime_);
}

TTomeDatabase* TTomeSession::FindDatabase(const std::string& name) const {
    std::lock_guard<std::recursive_mutex> g(list_.Lock());
    for (TTomeDatabase* db : databases_)
        if (SameSessionName(db->DatabaseName(), name))
            return db;
    return nullptr;
}

void TTomeSession::AddDatabase(TTomeDatabase* database) {
    std::lock_guard<std::recursive_mutex> g(list_.Lock());
    if (std::find(databases_.begin(), databases_.end(), database) == databases_.end())
        databases_.push_back(database);
}

void TTomeSession::RemoveDatabase(TTomeDatabase* database) {
    std::lock_guard<std::recursive_mutex> g(list_.Lock());
    databases_.erase(std::remove(databases_.begin(), databases_.end(), database), databases_.end());
}

// Makes sure that no other database of the session bears `name`. A clash raises unless the other
// one was created by the session and has no data sets; that one is deleted. Empty names are not
// checked.
void TTomeSession::CheckDatabaseName(const TTomeDatabase* database, const std::string& name) {
    std::lock_guard<std::recursive_mutex> g(list_.Lock());
    if (name.empty())
        return;
    for (TTomeDatabase* other : databases_) {
        if (other == database || !SameSessionName(other->DatabaseName(), name))
            continue;
        if (other->CreatedBySession() && other->DataSetCount() == 0) {
            delete other;  // an unused database made on the fly gives way
            // The loop must end here, since the delete can shrink databases_ while it is being
            // walked.
            return;
        }
        DatabaseErrorFmt("Duplicate database name '%s'", name);
    }
}

TTomeDatabase& TTomeSession::OpenDatabase(const std::string& name, TTomeMediumType medium,
                                          TTomeDBDataSet* dataSet) {
    std::lock_guard<std::recursive_mutex> g(list_.Lock());
    TTomeDatabase* db = FindDatabase(name);
    bool created = false;
    if (!db) {
        db = new TTomeDatabase();
        db->MarkCreatedBySession();
        try {
            db->SetSessionName(sessionName_);
            db->SetMediumType(medium);
            db->SetDatabaseName(name);
            db->SetKeepConnection(keepConnections_);
        } catch (...) {
            delete db;
            throw;
        }
        created = true;
    }
    try {
        // The data set's password is handed on only while access has not been granted, so it
        // cannot displace one that already works.
        if (dataSet && dataSet->PasswordGiven() && !db->AccessGranted())
            db->SetDatabasePassword(dataSet->GivenPassword());
        db->SetConnected(true);
    } catch (...) {
        // After a failed connect a database that was here before the call stays; one made by this
        // call is deleted.
        if (created)
            delete db;
        throw;
    }
    // Attached last, so that a failed connect leaves no data set behind; from here on its count
    // keeps DropIfUnused from acting.
    if (dataSet)
        db->AttachDataSet(dataSet);
    return *db;
}

// The caller must not touch `database` afterwards, as DropIfUnused may have deleted it.
void TTomeSession::ReleaseDatabase(TTomeDatabase& database, TTomeDBDataSet* dataSet) {
    std::lock_guard<std::recursive_mutex> g(list_.Lock());
    if (dataSet)
        database.DetachDataSet(dataSet);
    DropIfUnused(database);
}

void TTomeSession::DropIfUnused(TTomeDatabase& database) {
    std::lock_guard<std::recursive_mutex> g(list_.Lock());
    if (database.DataSetCount() > 0 || database.KeepConnection() || database.Busy())
        return;
    if (database.CreatedBySession())
        delete &database;
    else
        database.SetConnected(false);
}

}  // namespace tome
