// TTomeSession: a named group of databases. Datasets find their database in their
// session by name; a session creates a database on the fly for a dataset that names a
// file and frees it again when no dataset uses it. The session also gives the file-lock
// retry policy to its databases.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/TomeFileIO.h"
#include "engine/TomeSessionList.h"

namespace tome {

class TTomeDatabase;
class TTomeDBDataSet;

// Shows or hides the database-wait cursor while a filter is applied (a hook the
// application installs; the engine itself has no screen).
using TTomeWaitCursorHook = std::function<void(bool busy)>;
void SetWaitCursorHook(TTomeWaitCursorHook hook);
void ShowWaitCursor(bool busy);

class TTomeSession {
  public:
    // `componentName` and `owner` stand for the component's name and the form or data
    // module it lives on; they matter for AutoSessionName only.
    explicit TTomeSession(std::string componentName = "Session", const void* owner = nullptr);
    ~TTomeSession();
    TTomeSession(const TTomeSession&) = delete;
    TTomeSession& operator=(const TTomeSession&) = delete;

    const std::string& SessionName() const { return sessionName_; }
    void SetSessionName(const std::string& name);
    const std::string& ComponentName() const { return componentName_; }
    // Renaming the component renames a self-naming session.
    void SetComponentName(const std::string& name);
    const void* Owner() const { return owner_; }

    bool Active() const { return active_; }
    void SetActive(bool active);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }

    bool KeepConnections() const { return keepConnections_; }
    void SetKeepConnections(bool keep) { keepConnections_ = keep; }
    bool AutoSessionName() const { return autoSessionName_; }
    void SetAutoSessionName(bool enabled);
    bool SQLHourGlass() const { return sqlHourGlass_; }
    void SetSQLHourGlass(bool on) { sqlHourGlass_ = on; }
    // 0 retries without limit; negative values are stored as 0.
    int LockRetryCount() const { return lockRetryCount_; }
    void SetLockRetryCount(int count);
    int LockWaitTime() const { return lockWaitTime_; }
    void SetLockWaitTime(int ms);

    std::function<void(TTomeSession&)> OnStartup;

    // --- databases
    std::vector<TTomeDatabase*> Databases() const { return databases_; }
    TTomeDatabase* FindDatabase(const std::string& name) const;
    // Finds or creates the database of a dataset, connects it and counts the dataset.
    TTomeDatabase& OpenDatabase(const std::string& name, TTomeMediumType medium, TTomeDBDataSet* dataSet);
    // Uncounts a dataset; an unused database is freed (when the session created it) or
    // disconnected, unless it keeps its connection.
    void ReleaseDatabase(TTomeDatabase& database, TTomeDBDataSet* dataSet);
    // Frees or disconnects the database when no dataset uses it any more.
    void DropIfUnused(TTomeDatabase& database);

    // Called by databases joining or leaving; CheckDatabaseName raises "Duplicate
    // database name '%s'" unless the clash is an unused database the session created,
    // which it frees.
    void AddDatabase(TTomeDatabase* database);
    void RemoveDatabase(TTomeDatabase* database);
    void CheckDatabaseName(const TTomeDatabase* database, const std::string& name);

  private:
    friend class TTomeSessionList;
    TTomeSession(std::string componentName, const void* owner, TTomeSessionList* list);
    void applyAutoName();
    void applyLockRetry();
    void spreadName();

    TTomeSessionList& list_;
    std::string componentName_;
    const void* owner_;
    std::string sessionName_;
    bool active_ = false;
    bool keepConnections_ = false;
    bool autoSessionName_ = false;
    bool sqlHourGlass_ = true;
    int lockRetryCount_ = 20;
    int lockWaitTime_ = 100;
    int autoNumber_ = 0;
    std::vector<TTomeDatabase*> databases_;
};

// The process's session list and its "Default" session.
inline TTomeSessionList& Sessions() {
    return TTomeSessionList::Instance();
}
inline TTomeSession& DefaultSession() {
    return TTomeSessionList::Instance().Default();
}

}  // namespace tome
