// TTomeFileIO: one open database file. Owns the stream, the compression and encryption
// managers, copies of the options block and the table directory, the in-process lock
// around the managers, and the file lock taken around every storage operation.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/TomeBlobCoder.h"
#include "engine/TomeCompress.h"
#include "engine/TomeEncrypt.h"
#include "engine/TomeFormat.h"
#include "engine/TomeStream.h"

namespace tome {

enum TTomeMediumType { mtDisk, mtMemory };

// A field of a table to create.
struct TTomeFieldDefInput {
    std::string Name;
    int Type = 0;
    int32_t Size = 0;
    uint8_t Processing = 0;
};

class TTomeFileIO {
  public:
    TTomeFileIO();
    ~TTomeFileIO();
    TTomeFileIO(const TTomeFileIO&) = delete;
    TTomeFileIO& operator=(const TTomeFileIO&) = delete;

    // Writes a new database file (for mtMemory into the registered stream of the name).
    // False on any failure; raises nothing.
    static bool CreateDatabaseFile(const std::string& fileName, bool blobCompression,
                                   uint8_t compressionLevel, const std::string& compressionAlgo,
                                   bool encrypted, const std::string& encryptionAlgo,
                                   const std::string& password, bool verifyBlobWrites,
                                   TTomeMediumType medium = mtDisk);
    // The same, raising a database error that names the file and the reason on failure.
    static void WriteDatabaseFile(const std::string& fileName, bool blobCompression, uint8_t compressionLevel,
                                  const std::string& compressionAlgo, bool encrypted,
                                  const std::string& encryptionAlgo, const std::string& password,
                                  bool verifyBlobWrites, TTomeMediumType medium = mtDisk);

    void OpenFile(const std::string& fileName, TTomeMediumType medium, bool readOnly, bool exclusive);
    void CloseFile();
    bool IsOpen() const { return stream_ != nullptr; }
    void Flush();
    // For a file only this object writes (the new file of a rebuild): writes gather in
    // memory and reach the file in large pieces in file order, at the latest on Flush.
    void BufferWrites();
    bool VerifyPassword(const std::string& password);
    std::vector<std::string> GetTableNames();

    bool CreateTable(const std::string& tableName, const std::vector<TTomeFieldDefInput>& fields);
    bool DeleteTable(const std::string& tableName);
    bool CreateIndex(const std::string& tableName, const std::string& indexName,
                     const std::vector<std::string>& fieldNames, uint8_t options);

    bool GetComments(const std::string& password, std::string& text);
    bool SetComments(const std::string& password, const std::string& text);
    bool GetUserData(uint8_t* buffer);  // kUserDataSize bytes
    bool SetUserData(const void* buffer, size_t length);

    // The file lock (byte 1), reentrant within this object; retried `count` times (0 =
    // without limit) waiting `waitMs` before each retry, then "Wait for unlock time out".
    void SetLockRetry(int count, int waitMs);
    void LockFile();
    void UnlockFile();

    // Changes that no table descriptor shows (a row deleted, a row moved within an index
    // chain) move the file's change stamp. ChangeCount counts, for the table whose
    // descriptor lies at `descOffset`, the moves by other handles (of any table) and the
    // changes announced for that table through this handle; AnnounceChange moves the
    // stamp on before such a change. Both under the lock.
    uint64_t ChangeCount(int32_t descOffset);
    void AnnounceChange(int32_t descOffset);

    // Access for the table storage.
    TTomeStream& Stream();
    const TTomeOptions& Options() const { return options_; }
    const TTomeDirectory& Directory() const { return directory_; }
    void ReadDirectory();
    // Directory position of the table (names compared ignoring ASCII case), or -1.
    // Reads the names from the file; call under the lock after ReadDirectory.
    int FindTable(const std::string& tableName);
    TTomeTableDescriptor ReadDescriptor(int32_t offset);
    void WriteDescriptor(int32_t offset, const TTomeTableDescriptor& descriptor);
    // Offset of the end of the file, where the next structure goes.
    int32_t EndOfFile();

    const std::string& FileName() const { return fileName_; }
    TTomeMediumType MediumType() const { return medium_; }
    bool Exclusive() const { return exclusive_; }
    bool OpenedReadOnly() const { return readOnly_; }
    bool FileReadOnly() const { return fileReadOnly_; }
    // "Cannot modify a read-only database" when opened read-only or the file is marked so.
    void CheckModifiable() const;
    void CheckOpen() const;

    // Value transformations of the compression and encryption layer, under the in-process
    // lock. `raw` is a field whose processing byte is set: it is never transformed.
    void EncodeBlob(std::string& value, bool raw);
    void DecodeBlob(std::string& value, bool raw);
    // Whether blob values of such a field are stored as they are (neither compressed nor
    // encrypted), so that their bytes in the file are the value itself.
    bool StoresBlobsAsIs(bool raw) const { return raw || (!options_.BlobCompression && !options_.Encrypted); }
    // How a large blob of such a field is coded piece by piece, with a cipher chain of its
    // own; none when the file's compressor or cipher codes whole values only.
    std::optional<TTomeBlobCoding> PieceCoding(bool raw);
    void EncodeSlot(void* slot, size_t length, bool raw);
    void DecodeSlot(void* slot, size_t length, bool raw);

    TTomeProgressEvents& Events() { return events_; }

  private:
    void checkHeader(const uint8_t* signature, const std::string& name);
    void loadHeader();
    void writeDirectory();
    void readChangeStamp();

    std::shared_ptr<TTomeStream> stream_;
    std::string fileName_;
    TTomeMediumType medium_ = mtDisk;
    bool readOnly_ = false;
    bool exclusive_ = false;
    bool fileReadOnly_ = false;
    TTomeOptions options_;
    TTomeDirectory directory_;
    TTomeProgressEvents events_;
    TCompressMgr compressMgr_;
    TEncryptMgr encryptMgr_;
    std::recursive_mutex processLock_;
    int lockDepth_ = 0;
    // Counts the times the file lock was taken afresh: nothing of another handle can
    // have changed the file while the count stays the same and the lock is held.
    uint64_t lockEpoch_ = 0;
    std::array<uint8_t, kChangeStampSize> knownStamp_{};  // as this handle last read or wrote it
    uint64_t foreignChanges_ = 0;
    uint64_t stampCheckedEpoch_ = 0;
    std::map<int32_t, uint64_t> announced_;  // by descriptor offset
    int lockRetryCount_ = 20;
    int lockWaitMs_ = 100;
};

// Holds the file lock of a database file for one scope.
class TTomeFileLock {
  public:
    explicit TTomeFileLock(TTomeFileIO& file) : file_(file) { file_.LockFile(); }
    ~TTomeFileLock() { file_.UnlockFile(); }
    TTomeFileLock(const TTomeFileLock&) = delete;
    TTomeFileLock& operator=(const TTomeFileLock&) = delete;

  private:
    TTomeFileIO& file_;
};

}  // namespace tome
