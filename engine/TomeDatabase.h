// TTomeDatabase: one database file as a component. Connecting opens the file through
// its file object and creates one table storage object per table; datasets attach to it
// through its session. Maintenance operations (tables, indexes, comments, compaction and
// password change) check access and modifiability first.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/TomeFileIO.h"
#include "engine/TomeSessionList.h"
#include "engine/TomeTableIO.h"
#include "platform/dataset/FieldDefs.h"

namespace tome {

class TTomeSession;
class TTomeDBDataSet;
class TTomeRebuild;
class TTomeSlotMap;

class TTomeDatabase : public TTomeSessionClient {
  public:
    using TNotifyEvent = std::function<void(TTomeDatabase&)>;
    using TProgressEvent = std::function<void(TTomeDatabase&, int percent)>;

    explicit TTomeDatabase(const void* owner = nullptr);
    ~TTomeDatabase() override;
    TTomeDatabase(const TTomeDatabase&) = delete;
    TTomeDatabase& operator=(const TTomeDatabase&) = delete;

    // --- properties; the file's identity and open mode change only while disconnected
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& fileName);
    const std::string& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const std::string& name);
    TTomeMediumType MediumType() const { return mediumType_; }
    void SetMediumType(TTomeMediumType medium);
    bool Exclusive() const { return exclusive_; }
    void SetExclusive(bool exclusive);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    bool KeepConnection() const { return keepConnection_; }
    void SetKeepConnection(bool keep) { keepConnection_ = keep; }
    const std::string& SessionName() const { return sessionName_; }
    void SetSessionName(const std::string& name);
    bool AutoFlush() const { return autoFlush_; }
    void SetAutoFlush(bool on) { autoFlush_ = on; }
    int AutoFlushInterval() const { return autoFlushInterval_; }
    void SetAutoFlushInterval(int ms) { autoFlushInterval_ = ms; }
    // The path the file is opened with: FileName, or DatabaseName when that is empty.
    std::string FilePath() const { return fileName_.empty() ? databaseName_ : fileName_; }

    bool Connected() const { return file_ != nullptr; }
    void SetConnected(bool connected);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    TNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;
    TProgressEvent OnCompressProgress, OnUncompressProgress, OnEncryptProgress, OnDecryptProgress;
    TProgressEvent OnOperationProgress;

    // --- operations
    // Closes every attached dataset, the last attached first.
    void CloseDataSets();
    // Takes the password as given; checks it at once when connected ("Access denied").
    void SetDatabasePassword(const std::string& password);
    std::vector<std::string> GetTableNames() const;
    bool CreateDatabase(const std::string& fileName, bool blobCompression, uint8_t compressionLevel,
                        const std::string& compressionAlgo, bool encrypted, const std::string& encryptionAlgo,
                        const std::string& password, bool verifyBlobWrites);
    void CreateTable(const std::string& tableName, const std::vector<TTomeFieldDefInput>& fields);
    // The same from the framework's field definitions (values follow the file's processing).
    void CreateTable(const std::string& tableName, const dataset::TFieldDefs& fields);
    // Key fields separated by ";" or ","; options are the tiPrimary ... bits.
    void CreateIndex(const std::string& tableName, const std::string& indexName, const std::string& fields,
                     uint8_t options);
    // Removes a table; refused while a dataset of this database has it open.
    void DeleteTable(const std::string& tableName);
    bool Compact();
    bool ChangePassword(const std::string& newPassword, bool encrypted);
    // The damaged indexes the last Compact or ChangePassword repaired, one text each.
    const std::vector<std::string>& RebuildRepairs() const { return rebuildRepairs_; }
    void SetComments(const std::string& text);
    std::string GetComments();
    void SetUserData(const void* buffer, size_t length);
    std::vector<uint8_t> GetUserData();
    void FlushCache();
    // Holds the file lock until the matching UnlockFile, so that a long run of operations
    // takes it once (other processes wait for it meanwhile); reentrant. "Wait for unlock
    // time out" when another process keeps it. Holds end with the file (a disconnect, a
    // compaction).
    void LockFile();
    void UnlockFile();
    // The periodic flush: flushes when AutoFlush is set and the interval has passed.
    void FlushIfDue();

    // Settings of the open file; "Cannot perform this operation on a closed database".
    bool Encrypted() const;
    std::string EncryptionAlgorithm() const;
    bool BlobCompression() const;
    std::string CompressionAlgorithm() const;
    uint8_t CompressionLevel() const;

    // --- access, also used by datasets
    // Grants access or fails: the given password, else the installed prompt (cancel is
    // the silent abort); "Access denied" when the password does not match.
    void CheckAccess();
    bool AccessGranted() const { return accessGranted_; }
    bool PasswordGiven() const { return passwordGiven_; }
    const std::string& Password() const { return password_; }
    // "Cannot modify a read-only database" when opened read-only or the file is marked so.
    void CheckModifiable() const;

    // --- for datasets and sessions
    TTomeFileIO& FileIO() const;
    // The storage object of a table (ignoring case), or null. A table created since the
    // database connected (through another database object or process) is found too.
    TTomeTableIO* FindTableIO(const std::string& tableName);
    TTomeSession* Session() const { return session_; }
    // Binds the database to the session its SessionName names (raises when none does).
    TTomeSession& BindSession();
    void SetSessionLink(TTomeSession* session) { session_ = session; }
    bool CreatedBySession() const { return createdBySession_; }
    void MarkCreatedBySession() { createdBySession_ = true; }
    int DataSetCount() const { return static_cast<int>(dataSets_.size()); }
    const std::vector<TTomeDBDataSet*>& DataSets() const { return dataSets_; }
    void AttachDataSet(TTomeDBDataSet* dataSet);
    void DetachDataSet(TTomeDBDataSet* dataSet);
    // While disconnecting or closing datasets, releases must not free the database.
    bool Busy() const { return busy_ > 0; }

    // Connected databases of this process on the same file as `path`.
    static std::vector<TTomeDatabase*> ConnectedOn(const std::string& path, TTomeMediumType medium);

    // TTomeSessionClient
    const void* Owner() const override { return owner_; }
    void TakeSessionName(const std::string& name) override { sessionName_ = name; }

  private:
    friend class TTomeRebuild;
    void connect();
    void disconnect();
    void checkDisconnected() const;
    void checkMaintenance();
    void createTableObjects();
    void forwardEvents();
    // Grants access when the given password matches the file; otherwise forgets it, so
    // that the next check asks again, and fails with "Access denied".
    void checkGivenPassword();
    void forgetPassword();
    // The rebuild closes the stream and reopens it on the new file; `moved` tells where
    // the rows went (null: the rebuild failed and the old file stays).
    void suspendFile();
    void resumeFile(bool passwordChanged, const std::string& newPassword, const TTomeSlotMap* moved);

    const void* owner_;
    std::string fileName_, databaseName_, sessionName_;
    TTomeMediumType mediumType_ = mtDisk;
    bool exclusive_ = false;
    bool readOnly_ = false;
    bool keepConnection_ = false;
    bool autoFlush_ = false;
    int autoFlushInterval_ = 60000;
    std::chrono::steady_clock::time_point lastFlush_;
    std::vector<std::string> rebuildRepairs_;

    std::unique_ptr<TTomeFileIO> file_;
    int holds_ = 0;  // LockFile calls not yet matched
    std::vector<std::unique_ptr<TTomeTableIO>> tables_;
    std::vector<TTomeDBDataSet*> dataSets_;
    TTomeSession* session_ = nullptr;
    bool createdBySession_ = false;
    std::string password_;
    bool passwordGiven_ = false;
    bool accessGranted_ = false;
    int busy_ = 0;
};

}  // namespace tome
