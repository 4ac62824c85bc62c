/*
 * Finds the current row's slot in the table's storage and reads the row's state or a blob from
 * there. Only CurrentRowStored refreshes the storage first, so a caller that needs both answers
 * asks it before ReadStoredBlob.
 */
#include "engine/TomeStoredRow.h"

#include "engine/TomeDatabase.h"
#include "engine/TomeFieldTypes.h"
#include "platform/dataset/DatabaseError.h"

namespace tome {

namespace {

// The current row's slot, when it lies in the storage's record tab.
int32_t storedSlot(TTomeEngineDataSet& table) {
    TTomeTableIO* storage = table.Storage();
    const int32_t slot = table.CurrentSlot();
    if (!storage || slot < 0 || static_cast<size_t>(slot) >= storage->RecordTab().size())
        return -1;
    return slot;
}

}  // namespace

bool CurrentRowStored(TTomeEngineDataSet& table) {
    TTomeTableIO* storage = table.Storage();
    if (!storage)
        return false;
    // Refresh before the slot is checked, since both the bounds and the Deleted flag come from the
    // record tab.
    storage->RefreshTable();
    const int32_t slot = storedSlot(table);
    return slot >= 0 && !storage->RecordTab()[static_cast<size_t>(slot)].Deleted;
}

std::string ReadStoredBlob(TTomeEngineDataSet& table, const std::string& field) {
    TTomeTableIO* storage = table.Storage();
    TTomeDatabase* database = table.Database();
    const int32_t slot = storedSlot(table);
    if (!storage || !database || slot < 0)
        dataset::DatabaseError("Record not found");
    const int f = storage->FieldNumber(field);
    if (f < 0 || !IsBlobType(storage->FieldDefs()[static_cast<size_t>(f)].Type))
        dataset::DatabaseErrorFmt("Field '%s' not found", field);
    // The lock object lives until the read in the return expression has finished.
    TTomeFileLock lock(database->FileIO());
    return storage->ReadFieldOfSlot(slot, f);
}

}  // namespace tome
