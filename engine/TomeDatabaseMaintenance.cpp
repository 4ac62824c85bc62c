// Maintenance of a database file: creating it, its tables and indexes, comments and user
// data, compaction and password change, and flushing.
#include <chrono>

#include "engine/TomeDBDataSet.h"
#include "engine/TomeDatabase.h"
#include "engine/TomeEncrypt.h"
#include "engine/TomeRebuild.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/IndexDefs.h"

namespace tome {

using dataset::DatabaseError;
using dataset::DatabaseErrorFmt;

// Uses only the medium type of this object. It neither connects nor changes FileName, so the new
// file still has to be named and opened.
bool TTomeDatabase::CreateDatabase(const std::string& fileName, bool blobCompression,
                                   uint8_t compressionLevel, const std::string& compressionAlgo,
                                   bool encrypted, const std::string& encryptionAlgo,
                                   const std::string& password, bool verifyBlobWrites) {
    return TTomeFileIO::CreateDatabaseFile(fileName, blobCompression, compressionLevel, compressionAlgo,
                                           encrypted, encryptionAlgo, password, verifyBlobWrites,
                                           mediumType_);
}

// The order matters: both checks need the open file, so a closed database is connected first. Each
// step throws on failure, so callers can use file_ directly afterwards.
void TTomeDatabase::checkMaintenance() {
    SetConnected(true);
    CheckAccess();
    CheckModifiable();
}

void TTomeDatabase::CreateTable(const std::string& tableName, const std::vector<TTomeFieldDefInput>& fields) {
    checkMaintenance();
    if (!file_->CreateTable(tableName, fields))
        DatabaseErrorFmt("Cannot create table '%s'", tableName);
    FindTableIO(tableName);  // registers the new table's storage object
}

void TTomeDatabase::CreateTable(const std::string& tableName, const dataset::TFieldDefs& fields) {
    std::vector<TTomeFieldDefInput> inputs;
    for (const dataset::TFieldDef& d : fields)
        inputs.push_back({d.Name, d.DataType, d.Size, 0});
    CreateTable(tableName, inputs);
}

void TTomeDatabase::CreateIndex(const std::string& tableName, const std::string& indexName,
                                const std::string& fields, uint8_t options) {
    checkMaintenance();
    if (!file_->CreateIndex(tableName, indexName, dataset::SplitFieldNames(fields), options))
        DatabaseErrorFmt("Cannot create index '%s'", indexName);
    // The storage object may have been created before the index existed, so it is refreshed.
    if (TTomeTableIO* t = FindTableIO(tableName))
        t->RefreshTable();
}

void TTomeDatabase::DeleteTable(const std::string& tableName) {
    checkMaintenance();
    // Checked before the file is touched. A name without a storage object passes on to the file,
    // whose refusal gives the second error.
    if (const TTomeTableIO* t = FindTableIO(tableName); t && t->InUse())
        DatabaseErrorFmt("Cannot delete table '%s': it is open", tableName);
    if (!file_->DeleteTable(tableName))
        DatabaseErrorFmt("Cannot delete table '%s'", tableName);
}

void TTomeDatabase::SetComments(const std::string& text) {
    checkMaintenance();
    if (!file_->SetComments(password_, text))
        DatabaseError("Cannot write the comments of the database");
}

// Skips the check for modification, so comments can be read from a read-only database.
std::string TTomeDatabase::GetComments() {
    SetConnected(true);
    CheckAccess();
    std::string text;
    if (!file_->GetComments(password_, text))
        DatabaseError("Cannot read the comments of the database");
    return text;
}

void TTomeDatabase::SetUserData(const void* buffer, size_t length) {
    checkMaintenance();
    if (!file_->SetUserData(buffer, length))
        DatabaseError("Cannot write the user data of the database");
}

std::vector<uint8_t> TTomeDatabase::GetUserData() {
    SetConnected(true);
    // Sized before the read, so the result has kUserDataSize bytes whatever length was written.
    std::vector<uint8_t> data(kUserDataSize);
    if (!file_->GetUserData(data.data()))
        DatabaseError("Cannot read the user data of the database");
    return data;
}

// --- rebuild

bool TTomeDatabase::Compact() {
    checkMaintenance();
    const TTomeOptions& o = file_->Options();
    // Takes every setting from the open file and passes the current password as both old and new,
    // so the rebuild changes neither processing nor access.
    TTomeRebuildSettings s{o.BlobCompression, o.CompressionLevel,    o.CompressionAlgorithm,
                           o.Encrypted,       o.EncryptionAlgorithm, password_,
                           password_,         o.VerifyBlobWrites};
    rebuildRepairs_ = TTomeRebuild::Run(*this, s);
    return true;
}

// Runs the same rebuild as Compact, but with a new password and encryption state. Passing false
// for encrypted writes the file unencrypted.
bool TTomeDatabase::ChangePassword(const std::string& newPassword, bool encrypted) {
    checkMaintenance();
    const TTomeOptions& o = file_->Options();
    std::string algorithm = o.EncryptionAlgorithm;
    // The file may name no algorithm that is known here, for instance when it was not encrypted
    // before; encryption then falls back to Blowfish. When encryption is turned off the name is
    // kept as it is.
    if (encrypted && !FindEncryptAlgo(algorithm))
        algorithm = "Blowfish";
    TTomeRebuildSettings s{o.BlobCompression, o.CompressionLevel, o.CompressionAlgorithm,
                           encrypted,         algorithm,          password_,
                           newPassword,       o.VerifyBlobWrites};
    rebuildRepairs_ = TTomeRebuild::Run(*this, s);
    return true;
}

// Closes the stream but keeps the file object, so Connected() stays true and the table objects
// that refer to it remain valid. Clearing the holds makes UnlockFile calls still to come do
// nothing.
void TTomeDatabase::suspendFile() {
    if (file_)
        file_->CloseFile();
    holds_ = 0;
}

// Reopens the file after a rebuild (or after a failed one) and brings the tables and
// datasets up to date. A database that had access keeps it under the new password.
void TTomeDatabase::resumeFile(bool passwordChanged, const std::string& newPassword,
                               const TTomeSlotMap* moved) {
    if (!file_)
        return;
    file_->OpenFile(FilePath(), mediumType_, readOnly_, exclusive_);
    if (passwordChanged) {
        // Without earlier access the stored password is dropped, so that CheckAccess asks for the
        // new one.
        if (accessGranted_) {
            password_ = newPassword;
            passwordGiven_ = true;
        } else {
            password_.clear();
            passwordGiven_ = false;
        }
    }
    // Uses the access held before the rebuild. An unencrypted file grants it outright; an
    // encrypted one needs both earlier access and a matching password, so a rebuild never gives
    // access to a database that had none.
    accessGranted_ = !file_->Options().Encrypted || (accessGranted_ && file_->VerifyPassword(password_));
    // Tables are refreshed before the datasets, which are told of the rebuild only once the
    // storage is current.
    for (const auto& t : tables_)
        t->RefreshTable();
    // A copy, because a dataset that detaches itself during the call would otherwise invalidate
    // the loop.
    const std::vector<TTomeDBDataSet*> dataSets = dataSets_;
    for (TTomeDBDataSet* ds : dataSets)
        ds->FileRebuilt(moved);
}

void TTomeDatabase::FlushCache() {
    if (file_)
        file_->Flush();
    // Restarts the interval for explicit flushes too, so the periodic one does not follow right
    // behind.
    lastFlush_ = std::chrono::steady_clock::now();
}

void TTomeDatabase::FlushIfDue() {
    if (!autoFlush_ || !file_)
        return;
    // With the default of 60000 ms, a call 59 seconds after the last flush does nothing and one at
    // 60 seconds flushes. The steady clock keeps this independent of changes to the system time.
    if (std::chrono::steady_clock::now() - lastFlush_ >= std::chrono::milliseconds(autoFlushInterval_))
        FlushCache();
}

}  // namespace tome
