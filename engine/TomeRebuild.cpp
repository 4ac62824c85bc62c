#include "engine/TomeRebuild.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/TomeBlobStream.h"
#include "engine/TomeDBDataSet.h"
#include "engine/TomeDatabase.h"
#include "engine/TomeFieldTypes.h"
#include "engine/TomeFileIO.h"
#include "engine/TomeFilePath.h"
#include "engine/TomeMemoryStream.h"
#include "engine/TomeRebuildCopies.h"
#include "engine/TomeTableIO.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldType.h"

namespace tome {

using dataset::DatabaseError;
using dataset::DatabaseErrorFmt;

namespace {
[[noreturn]] void cannotRead(const std::string& what, const std::exception& e) {
    DatabaseErrorFmt("Cannot read %s: %s", {what, e.what()});
}

// A large stored value copied piece by piece into the new file; a read that fails names
// the value.
class TCopiedBlob : public TTomeBlobSource {
  public:
    TCopiedBlob(std::shared_ptr<TOptimBlobStream> blob, std::string what)
        : blob_(std::move(blob)), what_(std::move(what)), size_(int64_t(blob_->Size())) {}
    int64_t Size() const override { return size_; }
    void Read(int64_t position, void* buffer, size_t length) override {
        try {
            if (blob_->Read(size_t(position), buffer, length) != length)
                StreamReadError();
        } catch (const std::exception& e) {
            cannotRead(what_, e);
        }
    }

  private:
    std::shared_ptr<TOptimBlobStream> blob_;
    std::string what_;
    int64_t size_;
};

void syncPath(const std::string& path, bool directory) {
    const int fd = open(path.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0)
        DatabaseErrorFmt("Cannot open file %s", path);
    const int rc = fsync(fd);
    close(fd);
    if (rc != 0)
        DatabaseErrorFmt("Cannot write file %s", path);
}

TTomeFolderSync& folderSync() {
    static auto* sync = new TTomeFolderSync;
    return *sync;
}

void syncFolder(const std::string& folder) {
    if (folderSync())
        folderSync()(folder);
    else
        syncPath(folder, true);
}

// A unique file beside the database, named so that a copy left by a killed rebuild is
// found again (TomeRebuildCopies.h), with the database file's mode (and owner and group
// when this process may set them) from the start; removed again unless kept.
class TTempFile {
  public:
    explicit TTempFile(const std::string& besides) {
        std::string tmpl = RebuildCopyPattern(besides);
        const int fd = mkstemp(tmpl.data());
        if (fd < 0)
            DatabaseErrorFmt("Cannot create file %s: %s", {tmpl, std::strerror(errno)});
        close(fd);
        path_ = tmpl;
        TakeOwnershipOf(path_, besides);
    }
    ~TTempFile() {
        if (!kept_)
            unlink(path_.c_str());
    }
    const std::string& Path() const { return path_; }
    void Keep() { kept_ = true; }

  private:
    std::string path_;
    bool kept_ = false;
};

bool createFile(const std::string& name, const TTomeRebuildSettings& s, TTomeMediumType medium) {
    return TTomeFileIO::CreateDatabaseFile(name, s.BlobCompression, s.CompressionLevel,
                                           s.CompressionAlgorithm, s.Encrypted, s.EncryptionAlgorithm,
                                           s.NewPassword, s.VerifyBlobWrites, medium);
}

void openTarget(TTomeFileIO& target, const std::string& name, TTomeMediumType medium,
                const TTomeRebuildSettings& s) {
    target.OpenFile(name, medium, false, medium == mtDisk);
    if (!target.VerifyPassword(s.NewPassword))
        DatabaseError("Access denied");
}

void copyStructure(TTomeFileIO& source, TTomeFileIO& target, const std::string& name) {
    TTomeTableIO table(source, name);
    table.OpenTable();
    std::vector<TTomeFieldDefInput> fields;
    for (const TTomeFieldDef& f : table.FieldDefs())
        fields.push_back({f.Name, f.Type, f.Size, 0});
    if (!target.CreateTable(name, fields))
        DatabaseErrorFmt("Cannot create table '%s'", name);
    for (const TTomeIndexDef& x : table.IndexDefs()) {
        // The AutoInc field's own index comes with the table.
        if (x.FieldNumbers.empty() || table.FieldDefs()[x.FieldNumbers[0]].Type == dataset::ftAutoInc)
            continue;
        std::vector<std::string> keys;
        for (int f : x.FieldNumbers)
            keys.push_back(table.FieldDefs()[f].Name);
        if (!target.CreateIndex(name, x.Name, keys, x.Options))
            DatabaseErrorFmt("Cannot create index '%s'", x.Name);
    }
    table.CloseTable();
}

// An index whose chain does not reach every live row (a loop, a cut) is damaged; the
// text names it and how many rows it reaches.
std::vector<std::string> damagedIndexes(const TTomeTableIO& table) {
    std::vector<std::string> damaged;
    const size_t rows = table.OrderList(-1).size();
    for (size_t i = 0; i < table.IndexDefs().size(); ++i) {
        const size_t reached = table.OrderList(static_cast<int>(i)).size();
        if (reached != rows)
            damaged.push_back("table '" + table.TableName() + "' index '" + table.IndexDefs()[i].Name +
                              "' (" + std::to_string(reached) + " of " + std::to_string(rows) +
                              " rows in its chain)");
    }
    return damaged;
}

// Live rows in the order the table presents them: its primary index, else slot order;
// slot order also when an index is damaged, so that no row is left behind (the new file's
// indexes are built afresh). Notes in `moved` the new slot of each row, in `repairs` the
// damaged indexes. A value that cannot be read fails the rebuild.
void copyRows(TTomeFileIO& source, TTomeFileIO& target, const std::string& name,
              const TTomeRebuild::TProgress& progress, TTomeSlotMap& moved,
              std::vector<std::string>& repairs) {
    TTomeTableIO from(source, name), to(target, name);
    from.OpenTable();
    to.OpenTable();
    const std::vector<std::string> damaged = damagedIndexes(from);
    repairs.insert(repairs.end(), damaged.begin(), damaged.end());
    const TOrderList order = from.OrderList(damaged.empty() ? from.PrimaryIndex() : -1);
    // The rows' structures go together ahead of the table's blobs, so that opening the
    // table and reading its rows touches a small part of the file.
    to.ReserveRowRoom(static_cast<int32_t>(order.size()));
    const auto& fields = from.FieldDefs();
    TTomeRowValues values(fields.size());
    std::vector<int32_t> newSlots(from.RecordTab().size(), -1);
    for (size_t i = 0; i < order.size(); ++i) {
        if (progress)
            progress(static_cast<int>(std::lround(double(i + 1) / double(order.size()) * 100)));
        const int32_t slot = order[i].Slot;
        size_t f = 0;
        auto valueName = [&] {
            const std::string what = f < fields.size() ? "field '" + fields[f].Name + "' of " : "";
            return what + "the row in slot " + std::to_string(slot) + " of table '" + name + "'";
        };
        try {
            TTomeRow row = from.ReadRow(slot);
            for (; f < fields.size(); ++f) {
                values[f].Supplied = true;
                values[f].Source.reset();
                if (!IsBlobType(fields[f].Type)) {
                    values[f].Data = std::move(row.Values[f]);
                } else if (row.Blobs[f] && row.Blobs[f]->ReadsInPieces()) {
                    // A large value goes across piece by piece, never held whole.
                    values[f].Data.clear();
                    values[f].Source = std::make_shared<TCopiedBlob>(row.Blobs[f], valueName());
                } else {
                    // Read straight, so that a value that cannot be read is reported.
                    values[f].Data = from.ReadFieldOfSlot(slot, static_cast<int>(f));
                }
            }
        } catch (const std::exception& e) {
            cannotRead(valueName(), e);
        }
        newSlots[static_cast<size_t>(slot)] = to.AppendRow(values);
    }
    to.CloseTable();
    from.CloseTable();
    moved.Add(name, std::move(newSlots));
}

TTomeSlotMap rebuildDisk(const std::string& givenPath, const TTomeRebuildSettings& s,
                         const TTomeRebuild::TProgress& progress, std::vector<std::string>& repairs) {
    // The new file replaces the real file behind links, and only a regular one.
    const std::string path = RealDatabasePath(givenPath, false);
    // Held exclusively for the whole rebuild: nobody else can write into the old file
    // while it is copied, nor open it until the new one is in place.
    TTomeFileIO source;
    try {
        source.OpenFile(path, mtDisk, false, true);
    } catch (const dataset::EDatabaseError&) {
        DatabaseErrorFmt("Cannot rebuild database file %s: another process has it open", givenPath);
    }
    if (!source.VerifyPassword(s.OldPassword))
        DatabaseError("Access denied");
    RemoveStaleRebuildCopies(path);
    TTempFile temp(path);
    if (!createFile(temp.Path(), s, mtDisk))
        DatabaseErrorFmt("Cannot create file %s", temp.Path());
    TTomeSlotMap moved;
    {
        TTomeFileIO target;
        openTarget(target, temp.Path(), mtDisk, s);
        // Verified blob writes read each value back from the file itself.
        if (!s.VerifyBlobWrites)
            target.BufferWrites();
        source.Stream().WillReadInOrder();
        moved = TTomeRebuild::CopyDatabase(source, target, s, progress, repairs);
        target.Flush();
        target.CloseFile();
    }
    syncPath(temp.Path(), false);
    if (rename(temp.Path().c_str(), path.c_str()) != 0)
        DatabaseErrorFmt("Cannot replace database file %s: %s", {path, std::strerror(errno)});
    temp.Keep();
    source.CloseFile();
    // From the rename on the new file is the database: a failing flush of the folder
    // leaves writing the rename out to the system and must not undo the rebuild.
    try {
        syncFolder(FolderOf(path));
    } catch (const std::exception&) {
    }
    return moved;
}

TTomeSlotMap rebuildMemory(const std::string& name, const TTomeRebuildSettings& s,
                           const TTomeRebuild::TProgress& progress, std::vector<std::string>& repairs) {
    std::shared_ptr<TTomeMemoryStream> original = FindMemoryStream(name);
    if (!original)
        DatabaseErrorFmt("Cannot open file %s", name);
    TTomeFileIO source;
    source.OpenFile(name, mtMemory, false, false);
    if (!source.VerifyPassword(s.OldPassword))
        DatabaseError("Access denied");
    auto fresh = std::make_shared<TTomeMemoryStream>();
    const std::string tempName = RegisterMemoryStream(fresh);
    TTomeSlotMap moved;
    try {
        if (!createFile(tempName, s, mtMemory))
            DatabaseErrorFmt("Cannot create file %s", tempName);
        TTomeFileIO target;
        openTarget(target, tempName, mtMemory, s);
        moved = TTomeRebuild::CopyDatabase(source, target, s, progress, repairs);
        target.CloseFile();
    } catch (...) {
        UnregisterMemoryStream(tempName);
        throw;
    }
    UnregisterMemoryStream(tempName);
    source.CloseFile();
    original->Data() = std::move(fresh->Data());
    return moved;
}

}  // namespace

void SetFolderSync(TTomeFolderSync sync) {
    folderSync() = std::move(sync);
}

TTomeSlotMap TTomeRebuild::CopyDatabase(TTomeFileIO& source, TTomeFileIO& target,
                                        const TTomeRebuildSettings& s, const TProgress& progress,
                                        std::vector<std::string>& repairs) {
    // One hold of each file's lock for the whole copy, not one per row.
    TTomeFileLock sourceLock(source), targetLock(target);
    std::string comments;
    if (!source.GetComments(s.OldPassword, comments) || !target.SetComments(s.NewPassword, comments))
        DatabaseError("Cannot copy the comments of the database");
    std::vector<uint8_t> userData(kUserDataSize);
    if (!source.GetUserData(userData.data()) || !target.SetUserData(userData.data(), userData.size()))
        DatabaseError("Cannot copy the user data of the database");
    const std::vector<std::string> tables = source.GetTableNames();
    for (const std::string& name : tables)
        copyStructure(source, target, name);
    TTomeSlotMap moved;
    for (const std::string& name : tables)
        copyRows(source, target, name, progress, moved, repairs);
    return moved;
}

std::vector<std::string> TTomeRebuild::Run(TTomeDatabase& db, const TTomeRebuildSettings& settings) {
    db.CheckModifiable();
    const std::string path = db.FileIO().FileName();
    const TTomeMediumType medium = db.FileIO().MediumType();
    const bool passwordChanged =
        settings.NewPassword != settings.OldPassword || settings.Encrypted != db.Encrypted();
    const std::vector<TTomeDatabase*> users = TTomeDatabase::ConnectedOn(path, medium);
    // Pending edits of the file's datasets are posted first, into the old file, so that
    // the copy holds them.
    for (TTomeDatabase* user : users)
        for (TTomeDBDataSet* ds : user->DataSets())
            if (ds->State() == dataset::dsEdit || ds->State() == dataset::dsInsert)
                ds->CheckBrowseMode();
    for (TTomeDatabase* user : users)
        user->suspendFile();
    auto progress = [&db](int percent) {
        if (db.OnOperationProgress)
            db.OnOperationProgress(db, percent);
    };
    TTomeSlotMap moved;
    std::vector<std::string> repairs;
    try {
        moved = medium == mtDisk ? rebuildDisk(path, settings, progress, repairs)
                                 : rebuildMemory(path, settings, progress, repairs);
    } catch (...) {
        for (TTomeDatabase* user : users)
            user->resumeFile(false, {}, nullptr);
        throw;
    }
    for (TTomeDatabase* user : users)
        user->resumeFile(passwordChanged, settings.NewPassword, &moved);
    return repairs;
}

}  // namespace tome
