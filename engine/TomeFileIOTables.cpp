// The structural operations of TTomeFileIO: creating and deleting tables, creating indexes.
#include <cstring>

#include "engine/TomeBytes.h"
#include "engine/TomeFieldTypes.h"
#include "engine/TomeFileIO.h"
#include "engine/TomeNames.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldType.h"

namespace tome {

using dataset::DatabaseError;
using dataset::DatabaseErrorFmt;

namespace {
// Stops at the first broken rule by raising, so returning at all means the list is good.
// CreateTable calls it before anything is written, which keeps a refused table from leaving traces
// in the file.
void checkFields(const std::vector<TTomeFieldDefInput>& fields) {
    if (fields.size() > static_cast<size_t>(kMaxFields))
        DatabaseError("Too many fields");
    if (fields.empty())
        DatabaseError("Field name expected");
    bool autoInc = false;
    for (size_t i = 0; i < fields.size(); ++i) {
        const TTomeFieldDefInput& f = fields[i];
        if (!IsCreatableType(f.Type))
            DatabaseErrorFmt("Field '%s' is of an unsupported type", f.Name);
        if (!IsValidName(f.Name))
            DatabaseErrorFmt("Invalid field name '%s'", f.Name);
        // Blob types must come with size 0, and strings with 1 to kMaxStringSize. A size on
        // another type passes here; CreateTable stores it only where KeepsSize agrees, and 0
        // otherwise.
        if ((IsBlobType(f.Type) && f.Size != 0) ||
            ((f.Type == dataset::ftString || f.Type == dataset::ftFixedChar) &&
             (f.Size < 1 || f.Size > kMaxStringSize)))
            DatabaseError("Invalid field size");
        // Looking only at earlier fields makes the error name the later one: "a" followed by "A"
        // reports 'A'.
        for (size_t j = 0; j < i; ++j)
            if (SameName(fields[j].Name, f.Name))
                DatabaseErrorFmt("Duplicate field name '%s'", f.Name);
        // One at most, because CreateTable gives such a field a primary index and CreateIndex
        // refuses a second primary.
        if (f.Type == dataset::ftAutoInc) {
            if (autoInc)
                DatabaseError("Duplicate AutoInc field");
            autoInc = true;
        }
    }
}
}  // namespace

// Relies on each descriptor beginning with its table name, so 33 bytes per table are enough. The
// returned position goes stale once DeleteTable shifts the entries.
int TTomeFileIO::FindTable(const std::string& tableName) {
    for (int i = 0; i < directory_.TableCount; ++i) {
        // A smaller offset would point into the fixed blocks at the start of the file. It raises
        // even if the wanted table comes later in the directory.
        if (directory_.Offsets[i] < kHeaderSize)
            DatabaseErrorFmt("Table directory of database file '%s' is damaged", fileName_);
        uint8_t name[33];
        Stream().Read(directory_.Offsets[i], name, sizeof name);
        if (SameName(GetFixedText(name, sizeof name), tableName))
            return i;
    }
    return -1;
}

// Works in two stages: descriptor and directory entry first, then the primary index of an AutoInc
// field. False means the index failed and the table was taken out again; the checks before that
// raise instead.
bool TTomeFileIO::CreateTable(const std::string& tableName, const std::vector<TTomeFieldDefInput>& fields) {
    if (!IsValidName(tableName))
        DatabaseErrorFmt("Invalid table name '%s'", tableName);
    CheckModifiable();
    // Declared outside the locked block because the index stage still needs the stored table name.
    TTomeTableDescriptor d;
    {
        TTomeFileLock lock(*this);
        checkFields(fields);
        ReadDirectory();
        if (directory_.TableCount >= kMaxTables)
            DatabaseError("Too many tables");
        if (FindTable(tableName) >= 0)
            DatabaseErrorFmt("Duplicate table name '%s'", tableName);

        d.TableName = StoredName(tableName);
        for (const TTomeFieldDefInput& f : fields)
            d.Fields.push_back({StoredName(f.Name), static_cast<uint8_t>(f.Type),
                                KeepsSize(f.Type) ? f.Size : 0, f.Processing});
        // The descriptor goes in before the directory names it, so that an interrupted
        // creation never leaves an entry pointing at nothing.
        const int32_t offset = EndOfFile();
        WriteDescriptor(offset, d);
        directory_.Offsets[directory_.TableCount++] = offset;
        writeDirectory();
    }
    for (const TTomeFieldDefInput& f : fields) {
        if (f.Type != dataset::ftAutoInc)
            continue;
        try {
            // Uses the stored table name because FindTable compares with the name in the file.
            CreateIndex(d.TableName, StoredName(f.Name), {f.Name}, tiPrimary);
        } catch (...) {
            DeleteTable(d.TableName);
            return false;
        }
    }
    return true;
}

// Removes only the directory entry. The descriptor and rows stay where they are, and the file does
// not shrink.
bool TTomeFileIO::DeleteTable(const std::string& tableName) {
    if (!IsValidName(tableName))
        DatabaseErrorFmt("Invalid table name '%s'", tableName);
    CheckModifiable();
    TTomeFileLock lock(*this);
    ReadDirectory();
    const int index = FindTable(tableName);
    if (index < 0)
        DatabaseErrorFmt("Table '%s' not found", tableName);
    // Later tables move down by one; the old last entry keeps its value.
    for (int i = index; i + 1 < directory_.TableCount; ++i)
        directory_.Offsets[i] = directory_.Offsets[i + 1];
    // Deleting a from a, b, c has left the entries b, c, c; a count of 2 hides the last one.
    --directory_.TableCount;
    writeDirectory();
    return true;
}

// Adds an entry to the table's descriptor and rewrites it at the same offset, so the directory
// stays unchanged. All checks come before that single write, so a refusal leaves the file as it
// was.
bool TTomeFileIO::CreateIndex(const std::string& tableName, const std::string& indexName,
                              const std::vector<std::string>& fieldNames, uint8_t options) {
    if (!IsValidName(tableName))
        DatabaseErrorFmt("Invalid table name '%s'", tableName);
    if (!IsValidName(indexName))
        DatabaseErrorFmt("Invalid index name '%s'", indexName);
    CheckModifiable();
    TTomeFileLock lock(*this);
    ReadDirectory();
    const int table = FindTable(tableName);
    if (table < 0)
        DatabaseErrorFmt("Table '%s' not found", tableName);
    const int32_t offset = directory_.Offsets[table];
    TTomeTableDescriptor d = ReadDescriptor(offset);
    if (d.Indexes.size() >= static_cast<size_t>(kMaxIndexes))
        DatabaseError("Too many indexes");
    for (const TTomeIndexEntry& x : d.Indexes) {
        if (SameName(x.Name, indexName))
            DatabaseErrorFmt("Duplicate index name '%s'", indexName);
    }
    if (options & tiPrimary)
        for (const TTomeIndexEntry& x : d.Indexes)
            if (x.Options & tiPrimary)
                DatabaseError("Duplicate primary index");
    // Nothing below links existing rows into the new chain, so the table must not have any row
    // slot yet. Deleted rows still count.
    if (d.SlotCount > 0)
        DatabaseError("Fail to create index");
    if (fieldNames.empty())
        DatabaseError("Field name expected");

    TTomeIndexEntry e;
    e.Name = StoredName(indexName);
    e.Options = options;
    // Positions beyond the given fields keep -1, since 0 is a valid field number.
    e.FieldNumbers.fill(-1);
    for (size_t i = 0; i < fieldNames.size(); ++i) {
        for (size_t j = 0; j < i; ++j)
            if (SameName(fieldNames[j], fieldNames[i]))
                DatabaseErrorFmt("Duplicate field name '%s'", fieldNames[i]);
        // Field numbers count from 0 in descriptor order: with fields a, b, an index on b, a
        // stores 1, 0.
        int number = -1;
        for (size_t f = 0; f < d.Fields.size(); ++f)
            if (SameName(d.Fields[f].Name, fieldNames[i]))
                number = static_cast<int>(f);
        if (number < 0)
            DatabaseErrorFmt("Field '%s' not found", fieldNames[i]);
        if (i < static_cast<size_t>(kMaxIndexFields))
            e.FieldNumbers[i] = number;
    }
    // The chain start is the file length at this moment; nothing is written there now, and the
    // head stays 0 while there are no rows.
    e.ChainStart = EndOfFile();
    e.ChainHead = 0;
    d.Indexes.push_back(e);
    WriteDescriptor(offset, d);
    return true;
}

}  // namespace tome
