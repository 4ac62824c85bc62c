/*
 * Owns the open database file: creates it, checks and loads its header, and gives other code
 * reads, writes, locking and the coding of blobs and slots. OpenFile checks the signature, sets
 * stream_ and loads options and table directory; for an encrypted file VerifyPassword must then
 * succeed before values can be coded with its password. Later access goes through stream_, be it
 * disk, memory or a buffer on top. File locks nest by a depth counter, while processLock_ guards
 * the compression and encryption managers.
 */
#include "engine/TomeFileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

#include "engine/TomeBufferedStream.h"
#include "engine/TomeBytes.h"
#include "engine/TomeDiskStream.h"
#include "engine/TomeFilePath.h"
#include "engine/TomeMemoryStream.h"
#include "engine/TomeNames.h"
#include "platform/dataset/DatabaseError.h"

namespace tome {

using dataset::DatabaseError;
using dataset::DatabaseErrorFmt;

TTomeFileIO::TTomeFileIO() : compressMgr_(&events_), encryptMgr_(&events_) {}

TTomeFileIO::~TTomeFileIO() {
    CloseFile();
}

bool TTomeFileIO::CreateDatabaseFile(const std::string& fileName, bool blobCompression,
                                     uint8_t compressionLevel, const std::string& compressionAlgo,
                                     bool encrypted, const std::string& encryptionAlgo,
                                     const std::string& password, bool verifyBlobWrites,
                                     TTomeMediumType medium) {
    // Reduces whatever WriteDatabaseFile raises to false. A caller that needs the reason calls
    // WriteDatabaseFile itself.
    try {
        WriteDatabaseFile(fileName, blobCompression, compressionLevel, compressionAlgo, encrypted,
                          encryptionAlgo, password, verifyBlobWrites, medium);
        return true;
    } catch (...) {
        return false;
    }
}

// Builds the complete header in memory and writes it with a single call. A new database is just
// this header; tables come after it.
void TTomeFileIO::WriteDatabaseFile(const std::string& fileName, bool blobCompression,
                                    uint8_t compressionLevel, const std::string& compressionAlgo,
                                    bool encrypted, const std::string& encryptionAlgo,
                                    const std::string& password, bool verifyBlobWrites,
                                    TTomeMediumType medium) {
    std::vector<uint8_t> header(kHeaderSize, 0);
    std::memcpy(header.data(), kTomeMagic, sizeof kTomeMagic);
    // The rest of the version field stays zero, which ends the text that checkHeader reads from
    // there.
    std::memcpy(header.data() + 7, kTomeVersion, 3);
    // The empty comment is encrypted as well, because GetComments decrypts the block of an
    // encrypted file without asking whether a comment was ever set.
    if (encrypted)
        EncryptBlock(header.data() + kCommentOffset, kCommentTextSize, encryptionAlgo, password, 0);

    TTomeOptions o;
    std::random_device seed;
    std::mt19937 rng(seed());
    std::uniform_int_distribution<int> fill(20, 122);
    for (uint8_t& b : o.RandomFill)
        b = static_cast<uint8_t>(fill(rng));
    o.BlobCompression = blobCompression;
    o.CompressionLevel = compressionLevel;
    o.CompressionAlgorithm = StoredName(compressionAlgo);
    o.Encrypted = encrypted;
    o.EncryptionMode = 0;
    o.EncryptionAlgorithm = StoredName(encryptionAlgo);
    o.VerifyBlobWrites = verifyBlobWrites;
    o.PasswordCheck = PasswordCheckValue(password).substr(0, 128);
    o.Serialize(header.data() + kOptionsOffset);
    // The directory stays zero: no tables.

    if (medium == mtMemory) {
        // A memory database is overwritten in place: its stream must already exist under this
        // name, and its old contents are cleared first.
        std::shared_ptr<TTomeMemoryStream> mem = FindMemoryStream(fileName);
        if (!mem)
            DatabaseErrorFmt("Invalid database name '%s'", fileName);
        mem->Data().clear();
        mem->Write(0, header.data(), header.size());
        return;
    }
    // Written under a temporary name and renamed over the old file: a process that still
    // has the old file open keeps reading it whole instead of a file cut under it. The
    // real file behind links is replaced, keeping its mode and owner.
    const std::string real = RealDatabasePath(fileName, true);
    static std::atomic<unsigned> counter{0};
    // The process id separates processes and the counter separates calls within one. The name
    // extends the real path, so both lie in the same directory and rename does not have to cross
    // file systems.
    const std::string temp = real + ".new" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    try {
        std::shared_ptr<TTomeStream> s = WrapStream(TTomeDiskStream::Create(temp));
        s->Write(0, header.data(), header.size());
        s->Flush();
        // Flushed and released before the rename, so that the file is complete when it appears
        // under its real name. Owner and mode are set first for the same reason.
        s.reset();
        TakeOwnershipOf(temp, real);
        if (rename(temp.c_str(), real.c_str()) != 0)
            DatabaseErrorFmt("Cannot create file %s: %s", {fileName, std::strerror(errno)});
    } catch (...) {
        // The rename is the last step, so a failure before it leaves the old database as it was
        // and just the temporary file has to go.
        unlink(temp.c_str());
        throw;
    }
}

void TTomeFileIO::checkHeader(const uint8_t* sig, const std::string& name) {
    // The magic up to the first NUL of the 7 bytes, then the version up to its first NUL.
    if (GetFixedText(sig, 7) != std::string(kTomeMagic, sizeof kTomeMagic))
        DatabaseErrorFmt("Database file '%s' is a invalid Tome database", name);
    const std::string version = GetFixedText(sig + 7, 5);
    if (version == "1.00")
        DatabaseError("Version 1.00 is not compatible");
    // Versions compare as text, character by character; an equal or lower one passes.
    if (version > std::string(kTomeVersion))
        DatabaseError("Version of database file is too High");
}

void TTomeFileIO::OpenFile(const std::string& fileName, TTomeMediumType medium, bool readOnly,
                           bool exclusive) {
    // A call on an open file changes nothing, even with another name or mode. CloseFile has to
    // come first.
    if (IsOpen())
        return;
    uint8_t sig[kSignatureSize] = {};
    std::shared_ptr<TTomeStream> stream;
    bool fileReadOnly = false;
    if (medium == mtMemory) {
        if (!IsMemoryDatabaseName(fileName))
            DatabaseErrorFmt("Invalid database name '%s'", fileName);
        std::shared_ptr<TTomeMemoryStream> mem = FindMemoryStream(fileName);
        if (!mem)
            DatabaseErrorFmt("Cannot open file %s", fileName);
        // A stream too short for a signature leaves sig all zero, which checkHeader refuses as not
        // being a Tome database.
        if (mem->Size() >= kSignatureSize)
            mem->Read(0, sig, kSignatureSize);
        checkHeader(sig, fileName);
        stream = mem;
    } else {
        struct stat st;
        if (stat(fileName.c_str(), &st) != 0) {
            if (errno == ENOENT)
                DatabaseErrorFmt("Cannot open file %s", fileName);
            DatabaseErrorFmt("Cannot open file %s: %s", {fileName, std::strerror(errno)});
        }
        // Tested before open, which on a named pipe would wait for a writer. stat follows links,
        // so a link to a regular file is accepted.
        if (!S_ISREG(st.st_mode))
            DatabaseErrorFmt("Cannot open file %s: it is not a regular file", fileName);
        // The signature is read through a separate read-only handle.
        int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            DatabaseErrorFmt("Cannot open file %s: %s", {fileName, std::strerror(errno)});
        ssize_t got = pread(fd, sig, kSignatureSize, 0);
        close(fd);
        // A short or failed read may have filled part of the buffer. Clearing it makes checkHeader
        // refuse the file.
        if (got != kSignatureSize)
            std::memset(sig, 0, sizeof sig);
        checkHeader(sig, fileName);
        // Marked read-only: no write permission bit for anyone. Rights that write anyway
        // (root) do not lift the mark; a file this process may not write counts as marked.
        fileReadOnly =
            (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(fileName.c_str(), W_OK) != 0;
        // Opened once the signature is accepted. A file marked read-only is opened for reading
        // even if the caller asked for more, and CheckModifiable refuses changes later.
        stream = TTomeDiskStream::Open(fileName, readOnly || fileReadOnly, exclusive);
    }
    stream_ = WrapStream(std::move(stream));
    fileName_ = fileName;
    medium_ = medium;
    readOnly_ = readOnly;
    exclusive_ = exclusive;
    fileReadOnly_ = fileReadOnly;
    // The members are set before this call because loadHeader reads through stream_ and names
    // fileName_ in its errors. If it fails, the file is closed again, so no half-loaded database
    // stays open.
    try {
        loadHeader();
    } catch (...) {
        CloseFile();
        throw;
    }
}

// Takes the options and the change stamp from one read: the stamp lies inside the options block,
// hence the difference of the two offsets. The managers get their algorithm and mode here, but the
// password comes later, from VerifyPassword.
void TTomeFileIO::loadHeader() {
    uint8_t options[kOptionsSize];
    stream_->Read(kOptionsOffset, options, kOptionsSize);
    options_.Parse(options);
    std::memcpy(knownStamp_.data(), options + (kChangeStampOffset - kOptionsOffset), kChangeStampSize);
    stampCheckedEpoch_ = 0;
    announced_.clear();
    if (options_.BlobCompression)
        compressMgr_.SetAlgoName(options_.CompressionAlgorithm);
    if (options_.Encrypted) {
        encryptMgr_.SetAlgoName(options_.EncryptionAlgorithm);
        encryptMgr_.SetMode(options_.EncryptionMode);
    }
    ReadDirectory();
}

void TTomeFileIO::CloseFile() {
    stream_.reset();  // a memory stream stays with its owner
    // With the depth at 0, an UnlockFile that comes after closing returns at once.
    lockDepth_ = 0;
}

void TTomeFileIO::Flush() {
    if (IsOpen() && medium_ == mtDisk)
        stream_->Flush();
}

// The buffer is laid over the stream in use, so a wrapper put on by OpenFile stays beneath it and
// sees the writes as the buffer passes them down. Memory databases are left unbuffered.
void TTomeFileIO::BufferWrites() {
    CheckOpen();
    if (medium_ == mtDisk)
        stream_ = std::make_shared<TTomeBufferedStream>(stream_);
}

// An unencrypted file accepts any password. For an encrypted one the password reaches the manager
// after the check value has matched, so a wrong attempt leaves an earlier password in force.
bool TTomeFileIO::VerifyPassword(const std::string& password) {
    if (!IsOpen())
        return false;
    if (!options_.Encrypted)
        return true;
    if (PasswordCheckValue(password) != options_.PasswordCheck)
        return false;
    std::lock_guard<std::recursive_mutex> g(processLock_);
    encryptMgr_.SetPassword(password);
    return true;
}

std::vector<std::string> TTomeFileIO::GetTableNames() {
    std::vector<std::string> names;
    if (!IsOpen())
        return names;
    // A table's descriptor begins with its name, so reading 33 bytes at each offset is enough. The
    // loop relies on the directory in memory, whose count ReadDirectory has checked.
    for (int i = 0; i < directory_.TableCount; ++i) {
        uint8_t name[33];
        stream_->Read(directory_.Offsets[i], name, sizeof name);
        names.push_back(GetFixedText(name, sizeof name));
    }
    return names;
}

TTomeStream& TTomeFileIO::Stream() {
    CheckOpen();
    return *stream_;
}

void TTomeFileIO::CheckOpen() const {
    if (!IsOpen())
        DatabaseError("Cannot perform this operation on a closed database");
}

// Refuses both a file opened read-only by request and one marked read-only on disk. Code that
// changes the file calls this before it writes.
void TTomeFileIO::CheckModifiable() const {
    CheckOpen();
    if (readOnly_ || fileReadOnly_)
        DatabaseError("Cannot modify a read-only database");
}

void TTomeFileIO::ReadDirectory() {
    uint8_t block[kDirectorySize];
    Stream().Read(kDirectoryOffset, block, kDirectorySize);
    TTomeDirectory d;
    d.Parse(block);
    // The count is used as a loop limit over Offsets, so a damaged one must not get through. The
    // block is parsed into a local copy, and on an error the directory in memory keeps its old
    // contents.
    if (d.TableCount < 0 || d.TableCount > kMaxTables)
        DatabaseErrorFmt("Table directory of database file '%s' is damaged", fileName_);
    directory_ = d;
}

void TTomeFileIO::writeDirectory() {
    uint8_t block[kDirectorySize];
    directory_.Serialize(block);
    Stream().Write(kDirectoryOffset, block, kDirectorySize);
}

TTomeTableDescriptor TTomeFileIO::ReadDescriptor(int32_t offset) {
    std::vector<uint8_t> block(kDescriptorSize);
    // The header fills the start of the file, so an offset inside it, including 0 or a negative
    // one, cannot be that of a table.
    if (offset < kHeaderSize)
        DatabaseErrorFmt("Table directory of database file '%s' is damaged", fileName_);
    Stream().Read(offset, block.data(), block.size());
    TTomeTableDescriptor d;
    d.Parse(block.data());
    return d;
}

void TTomeFileIO::WriteDescriptor(int32_t offset, const TTomeTableDescriptor& descriptor) {
    std::vector<uint8_t> block(kDescriptorSize);
    descriptor.Serialize(block.data());
    Stream().Write(offset, block.data(), block.size());
}

int32_t TTomeFileIO::EndOfFile() {
    const int64_t size = Stream().Size();
    if (size > INT32_MAX)
        StreamWriteError();  // offsets are 32-bit: the file cannot grow beyond 2 GiB
    return static_cast<int32_t>(size);
}

// Negative arguments count as 0. A count of 0 does not mean a single try: LockFile then waits
// without limit.
void TTomeFileIO::SetLockRetry(int count, int waitMs) {
    lockRetryCount_ = count < 0 ? 0 : count;
    lockWaitMs_ = waitMs < 0 ? 0 : waitMs;
}

// Calls nest: the outermost takes the lock on the stream, inner ones just raise the depth, and
// each needs its own UnlockFile.
void TTomeFileIO::LockFile() {
    CheckOpen();
    if (lockDepth_++ > 0)
        return;
    int failures = 0;
    while (!stream_->TryLock()) {
        ++failures;
        // With a count of 3 the loop sleeps after the first three failures and raises on the
        // fourth.
        if (lockRetryCount_ != 0 && failures > lockRetryCount_) {
            // Without this reset the next LockFile would take the lock for held and go on without
            // it.
            lockDepth_ = 0;
            DatabaseError("Wait for unlock time out");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(lockWaitMs_));
    }
    // Advances when the lock is really taken, not on nested calls, so a remembered epoch shows
    // whether the lock has been taken anew since.
    ++lockEpoch_;
}

void TTomeFileIO::UnlockFile() {
    // Inner calls lower the depth and keep the lock. A call without a matching LockFile does
    // nothing.
    if (lockDepth_ == 0 || --lockDepth_ > 0)
        return;
    if (stream_)
        stream_->Unlock();
}

// Compression comes before encryption, because encrypted data has hardly any repetition left to
// compress. DecodeBlob must undo the steps in the opposite order. A raw value stays as given.
void TTomeFileIO::EncodeBlob(std::string& value, bool raw) {
    if (raw)
        return;
    std::lock_guard<std::recursive_mutex> g(processLock_);
    if (options_.BlobCompression)
        compressMgr_.EncodeStream(value, value);
    if (options_.Encrypted)
        encryptMgr_.EncodeStream(value, value);
}

void TTomeFileIO::DecodeBlob(std::string& value, bool raw) {
    if (raw)
        return;
    std::lock_guard<std::recursive_mutex> g(processLock_);
    if (options_.Encrypted)
        encryptMgr_.DecodeStream(value, value);
    if (options_.BlobCompression)
        compressMgr_.DecodeStream(value, value);
}

// Describes how a blob can be coded piece by piece. A result without compression or cipher means
// the bytes are stored as they are; an empty optional means that the chosen algorithm cannot work
// in pieces. Callers must keep the two apart.
std::optional<TTomeBlobCoding> TTomeFileIO::PieceCoding(bool raw) {
    TTomeBlobCoding coding;
    coding.Events = &events_;
    if (StoresBlobsAsIs(raw))
        return coding;
    std::lock_guard<std::recursive_mutex> g(processLock_);
    if (options_.BlobCompression) {
        const TCompAlgo_Zlib* zlib = compressMgr_.Zlib();
        if (!zlib)
            return std::nullopt;
        coding.Compress = true;
        coding.ZlibLevel = zlib->ZlibLevel();
    }
    // NewChain is asked for encrypted files alone, and a null chain ends in the empty optional.
    if (options_.Encrypted && !(coding.Cipher = encryptMgr_.NewChain()))
        return std::nullopt;
    return coding;
}

// Slots are encrypted in place and not compressed, so their length, and with it the record layout,
// stays fixed.
void TTomeFileIO::EncodeSlot(void* slot, size_t length, bool raw) {
    if (raw || !options_.Encrypted)
        return;
    std::lock_guard<std::recursive_mutex> g(processLock_);
    encryptMgr_.EncodeBuffer(slot, slot, length);
}

void TTomeFileIO::DecodeSlot(void* slot, size_t length, bool raw) {
    if (raw || !options_.Encrypted)
        return;
    std::lock_guard<std::recursive_mutex> g(processLock_);
    encryptMgr_.DecodeBuffer(slot, slot, length);
}

// Uses the password passed in, independent of VerifyPassword. Any error, a closed file included,
// becomes false.
bool TTomeFileIO::GetComments(const std::string& password, std::string& text) {
    try {
        TTomeFileLock lock(*this);
        uint8_t buf[kCommentTextSize];
        Stream().Read(kCommentOffset, buf, sizeof buf);
        if (options_.Encrypted)
            DecryptBlock(buf, sizeof buf, options_.EncryptionAlgorithm, password, 0);
        text = GetFixedText(buf, sizeof buf);
        return true;
    } catch (...) {
        return false;
    }
}

bool TTomeFileIO::SetComments(const std::string& password, const std::string& text) {
    try {
        CheckModifiable();
        TTomeFileLock lock(*this);
        uint8_t buf[kCommentTextSize];
        // The old block is read and decrypted first because it is encrypted as a whole, and the
        // bytes behind the new terminator are carried over from it.
        Stream().Read(kCommentOffset, buf, sizeof buf);
        if (options_.Encrypted)
            DecryptBlock(buf, sizeof buf, options_.EncryptionAlgorithm, password, 0);
        const std::string cut = CutText(text, kMaxCommentLength);
        std::memcpy(buf, cut.data(), cut.size());
        // Needs kMaxCommentLength to be smaller than kCommentTextSize, or a comment of full length
        // would leave no room for the terminator.
        buf[cut.size()] = 0;
        if (options_.Encrypted)
            EncryptBlock(buf, sizeof buf, options_.EncryptionAlgorithm, password, 0);
        Stream().Write(kCommentOffset, buf, sizeof buf);
        return true;
    } catch (...) {
        return false;
    }
}

// The buffer must have room for kUserDataSize bytes; the whole area is copied, whatever length was
// once set.
bool TTomeFileIO::GetUserData(uint8_t* buffer) {
    try {
        TTomeFileLock lock(*this);
        Stream().Read(kUserDataOffset, buffer, kUserDataSize);
        return true;
    } catch (...) {
        return false;
    }
}

bool TTomeFileIO::SetUserData(const void* buffer, size_t length) {
    try {
        CheckModifiable();
        TTomeFileLock lock(*this);
        // Starts as zeros and is written whole: shorter data is padded, so nothing of an earlier,
        // longer value remains, and longer data is cut to kUserDataSize.
        uint8_t data[kUserDataSize] = {};
        std::memcpy(data, buffer, length < sizeof data ? length : sizeof data);
        Stream().Write(kUserDataOffset, data, sizeof data);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace tome
