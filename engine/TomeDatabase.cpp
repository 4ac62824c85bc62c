/*
 * Opens and closes a database, binds it to a session and controls access to the open file. The
 * file object doubles as the connected flag: while it is null the file name and open mode may
 * change, afterwards they are fixed. Connecting binds the session, opens the file, tests a
 * password given earlier and creates the table objects; an encrypted file without a password still
 * opens, and the access check asks for it later. Disconnecting closes the datasets first, then
 * drops the tables and the file they refer to. Connected databases are also listed process-wide,
 * under a mutex separate from the session lock.
 */
#include "engine/TomeDatabase.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>

#include "engine/TomeDBDataSet.h"
#include "engine/TomeNames.h"
#include "engine/TomePasswordPrompt.h"
#include "engine/TomeSession.h"
#include "platform/dataset/DatabaseError.h"

namespace tome {

using dataset::DatabaseError;
using dataset::DatabaseErrorFmt;

namespace {

const char* const kOpenDatabase = "Cannot perform this operation on an open database";

// Every connected database of the process, for the rebuild to find the other users of
// a file it replaces. Never freed: databases may still disconnect while statics go away.
std::mutex& registryMutex() {
    static auto* m = new std::mutex;
    return *m;
}
// Read and changed only with registryMutex held. The entries are plain pointers, so a database has
// to leave the list before it is destroyed.
std::vector<TTomeDatabase*>& registry() {
    static auto* list = new std::vector<TTomeDatabase*>;
    return *list;
}

// Counts a busy section of a database so that releasing datasets does not free it.
struct BusyScope {
    explicit BusyScope(int& counter) : counter_(counter) { ++counter_; }
    ~BusyScope() { --counter_; }
    int& counter_;
};

// "/data/books.tome" gives "books.tome"; a path without a slash comes back whole.
std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Compares device and inode, so two paths that reach one file through a link count as the same.
// When either path cannot be examined, only identical text matches.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0)
        return a == b;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

TTomeDatabase::TTomeDatabase(const void* owner) : owner_(owner) {
    std::lock_guard<std::recursive_mutex> g(Sessions().Lock());
    session_ = &DefaultSession();  // a new database belongs to the "Default" session
    session_->AddDatabase(this);
    if (owner_)
        Sessions().AddClient(this);
}

TTomeDatabase::~TTomeDatabase() {
    // Disconnecting runs event handlers and closes datasets, which may throw; an exception leaving
    // a destructor would end the process.
    try {
        SetConnected(false);
    } catch (...) {
    }
    std::lock_guard<std::recursive_mutex> g(Sessions().Lock());
    if (session_)
        session_->RemoveDatabase(this);
    if (owner_)
        Sessions().RemoveClient(this);
}

void TTomeDatabase::checkDisconnected() const {
    if (Connected())
        DatabaseError(kOpenDatabase);
}

// The comparison comes before the check, so assigning the current value again is accepted even
// while connected. The other setters that call checkDisconnected keep this order.
void TTomeDatabase::SetFileName(const std::string& fileName) {
    if (fileName == fileName_)
        return;
    checkDisconnected();
    fileName_ = fileName;
}

void TTomeDatabase::SetDatabaseName(const std::string& name) {
    if (name == databaseName_)
        return;
    checkDisconnected();
    // Held until the new name is stored, so that the check and the assignment form one step for
    // others that take this lock.
    std::lock_guard<std::recursive_mutex> g(Sessions().Lock());
    if (session_)
        session_->CheckDatabaseName(this, name);
    databaseName_ = name;
}

void TTomeDatabase::SetMediumType(TTomeMediumType medium) {
    if (medium == mediumType_)
        return;
    checkDisconnected();
    mediumType_ = medium;
    // Attached datasets carry a medium type of their own, which has to follow that of the
    // database.
    for (TTomeDBDataSet* ds : dataSets_)
        ds->SetMediumType(medium);
}

void TTomeDatabase::SetExclusive(bool exclusive) {
    if (exclusive == exclusive_)
        return;
    checkDisconnected();
    exclusive_ = exclusive;
}

void TTomeDatabase::SetReadOnly(bool readOnly) {
    if (readOnly == readOnly_)
        return;
    checkDisconnected();
    readOnly_ = readOnly;
}

void TTomeDatabase::SetSessionName(const std::string& name) {
    if (name == sessionName_)
        return;
    checkDisconnected();
    const std::string old = sessionName_;
    sessionName_ = name;
    // Bind now when the session exists; otherwise connecting binds (and raises).
    if (Sessions().FindSessionOrNull(name)) {
        try {
            BindSession();
        } catch (...) {
            sessionName_ = old;
            throw;
        }
    }
}

// Does nothing more when the database is already in the named session. Otherwise it leaves the old
// session before the name is checked in the new one. If the new session refuses the name, the
// database joins it with an empty name and the error goes on to the caller.
TTomeSession& TTomeDatabase::BindSession() {
    std::lock_guard<std::recursive_mutex> g(Sessions().Lock());
    TTomeSession& target = Sessions().FindSession(sessionName_);
    if (&target == session_)
        return target;
    if (session_)
        session_->RemoveDatabase(this);
    session_ = nullptr;
    try {
        target.CheckDatabaseName(this, databaseName_);
    } catch (...) {
        databaseName_.clear();
        session_ = &target;
        target.AddDatabase(this);
        throw;
    }
    session_ = &target;
    target.AddDatabase(this);
    return target;
}

void TTomeDatabase::SetConnected(bool connected) {
    if (connected == Connected())
        return;
    if (connected)
        connect();
    else
        disconnect();
}

void TTomeDatabase::connect() {
    if (BeforeConnect)
        BeforeConnect(*this);
    // A database made by a session may go without a name. It also keeps the session it is linked
    // to, instead of looking one up by SessionName.
    if (databaseName_.empty() && !createdBySession_)
        DatabaseError("Database name missing");
    TTomeSession* session = createdBySession_ && session_ ? session_ : &BindSession();
    session->SetActive(true);

    // Opened through a local pointer: if OpenFile throws, file_ is still null and the database
    // stays disconnected.
    auto file = std::make_unique<TTomeFileIO>();
    file->SetLockRetry(session->LockRetryCount(), session->LockWaitTime());
    file->OpenFile(FilePath(), mediumType_, readOnly_, exclusive_);
    file_ = std::move(file);
    holds_ = 0;
    // The events belong to the file object, which is new with each connection, so they are wired
    // every time.
    forwardEvents();
    try {
        // An unencrypted file grants access at once. For an encrypted one a password set
        // beforehand is tested here, and a wrong one makes the connection fail; without a password
        // the connection succeeds and CheckAccess settles access later.
        accessGranted_ = !file_->Options().Encrypted;
        if (!accessGranted_ && passwordGiven_)
            checkGivenPassword();
        createTableObjects();
    } catch (...) {
        // The table objects refer to the file object, so they go first.
        tables_.clear();
        file_.reset();
        accessGranted_ = false;
        throw;
    }
    lastFlush_ = std::chrono::steady_clock::now();
    {
        std::lock_guard<std::mutex> g(registryMutex());
        registry().push_back(this);
    }
    if (AfterConnect)
        AfterConnect(*this);
}

void TTomeDatabase::disconnect() {
    if (BeforeDisconnect)
        BeforeDisconnect(*this);
    {
        // CloseDataSets counts a busy section too, so the counter runs 1, 2, 1, 0 and Busy() holds
        // until the outer scope ends. A plain flag would be cleared by the inner one.
        BusyScope busy(busy_);
        CloseDataSets();
    }
    {
        std::lock_guard<std::mutex> g(registryMutex());
        registry().erase(std::remove(registry().begin(), registry().end(), this), registry().end());
    }
    tables_.clear();
    if (file_)
        file_->CloseFile();
    file_.reset();
    holds_ = 0;
    // A password lasts for one connection only; connecting again needs it given or entered anew.
    forgetPassword();
    if (AfterDisconnect)
        AfterDisconnect(*this);
}

void TTomeDatabase::forwardEvents() {
    auto forward = [this](TProgressEvent TTomeDatabase::*event) {
        // The handler is looked up when the progress arrives, so one assigned or replaced after
        // connecting is still called.
        return [this, event](int percent) {
            if (this->*event)
                (this->*event)(*this, percent);
        };
    };
    TTomeProgressEvents& e = file_->Events();
    e.OnCompressProgress = forward(&TTomeDatabase::OnCompressProgress);
    e.OnUncompressProgress = forward(&TTomeDatabase::OnUncompressProgress);
    e.OnEncryptProgress = forward(&TTomeDatabase::OnEncryptProgress);
    e.OnDecryptProgress = forward(&TTomeDatabase::OnDecryptProgress);
}

void TTomeDatabase::createTableObjects() {
    tables_.clear();
    for (const std::string& name : file_->GetTableNames())
        tables_.push_back(std::make_unique<TTomeTableIO>(*file_, name));
}

void TTomeDatabase::CloseDataSets() {
    {
        BusyScope busy(busy_);
        while (!dataSets_.empty()) {
            TTomeDBDataSet* ds = dataSets_.back();
            ds->Close();
            // A dataset that could not let go is detached all the same.
            if (!dataSets_.empty() && dataSets_.back() == ds)
                DetachDataSet(ds);
        }
    }
}

// Attaching twice keeps a single entry at its first position, which decides the closing order.
void TTomeDatabase::AttachDataSet(TTomeDBDataSet* dataSet) {
    if (std::find(dataSets_.begin(), dataSets_.end(), dataSet) == dataSets_.end())
        dataSets_.push_back(dataSet);
}

void TTomeDatabase::DetachDataSet(TTomeDBDataSet* dataSet) {
    dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), dataSet), dataSets_.end());
}

void TTomeDatabase::SetDatabasePassword(const std::string& password) {
    password_ = password;
    passwordGiven_ = true;
    if (!Connected())
        return;
    // Access is withdrawn before the test, so a wrong password also ends access that was granted
    // earlier.
    accessGranted_ = false;
    checkGivenPassword();
}

void TTomeDatabase::CheckAccess() {
    if (!Connected())
        DatabaseError("Cannot perform this operation on a closed database");
    if (accessGranted_)
        return;
    if (!passwordGiven_) {
        std::string entered;
        // A cancelled prompt aborts before anything is stored, so the next check asks again.
        if (!RunPasswordPrompt(baseName(FilePath()), entered))
            dataset::Abort();
        password_ = entered;
        passwordGiven_ = true;
    }
    checkGivenPassword();
}

void TTomeDatabase::checkGivenPassword() {
    if (!file_->VerifyPassword(password_)) {
        forgetPassword();
        DatabaseError("Access denied");
    }
    accessGranted_ = true;
}

void TTomeDatabase::forgetPassword() {
    password_.clear();
    passwordGiven_ = false;
    accessGranted_ = false;
}

void TTomeDatabase::CheckModifiable() const {
    FileIO().CheckModifiable();
}

void TTomeDatabase::LockFile() {
    FileIO().LockFile();
    // Counted only after the lock was obtained; a LockFile that throws needs no UnlockFile.
    ++holds_;
}

void TTomeDatabase::UnlockFile() {
    // Holds are zeroed when the file is closed or rebuilt, so an UnlockFile that arrives after
    // that is ignored instead of releasing a lock it does not own.
    if (holds_ == 0 || !file_)
        return;
    --holds_;
    file_->UnlockFile();
}

TTomeFileIO& TTomeDatabase::FileIO() const {
    if (!file_)
        DatabaseError("Cannot perform this operation on a closed database");
    return *file_;
}

TTomeTableIO* TTomeDatabase::FindTableIO(const std::string& tableName) {
    auto find = [&]() -> TTomeTableIO* {
        for (const auto& t : tables_)
            if (SameName(t->TableName(), tableName))
                return t.get();
        return nullptr;
    };
    // Known tables are answered from memory; only a miss costs a read of the directory.
    if (TTomeTableIO* t = find())
        return t;
    if (!file_)
        return nullptr;
    std::vector<std::string> names;
    {
        // The lock keeps other processes from changing the directory while it is read.
        TTomeFileLock lock(*file_);
        file_->ReadDirectory();
        names = file_->GetTableNames();
    }
    for (const std::string& name : names) {
        bool known = false;
        for (const auto& t : tables_)
            known = known || SameName(t->TableName(), name);
        // Only missing names are added and existing objects stay in place, so pointers handed out
        // earlier remain valid when the list grows.
        if (!known)
            tables_.push_back(std::make_unique<TTomeTableIO>(*file_, name));
    }
    return find();
}

std::vector<std::string> TTomeDatabase::GetTableNames() const {
    return file_ ? file_->GetTableNames() : std::vector<std::string>{};
}

bool TTomeDatabase::Encrypted() const {
    return FileIO().Options().Encrypted;
}
std::string TTomeDatabase::EncryptionAlgorithm() const {
    return FileIO().Options().EncryptionAlgorithm;
}
bool TTomeDatabase::BlobCompression() const {
    return FileIO().Options().BlobCompression;
}
std::string TTomeDatabase::CompressionAlgorithm() const {
    return FileIO().Options().CompressionAlgorithm;
}
uint8_t TTomeDatabase::CompressionLevel() const {
    return FileIO().Options().CompressionLevel;
}

// The mutex covers the search alone; the returned pointers are good only as long as those
// databases exist. Memory files have no inode and are matched by name, ignoring case.
std::vector<TTomeDatabase*> TTomeDatabase::ConnectedOn(const std::string& path, TTomeMediumType medium) {
    std::lock_guard<std::mutex> g(registryMutex());
    std::vector<TTomeDatabase*> found;
    for (TTomeDatabase* db : registry()) {
        if (db->mediumType_ != medium)
            continue;
        const std::string other = db->file_ ? db->file_->FileName() : db->FilePath();
        if (medium == mtMemory ? SameName(other, path) : sameFile(other, path))
            found.push_back(db);
    }
    return found;
}

}  // namespace tome
