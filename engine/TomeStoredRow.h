// The current row of a table as the file holds it now. Other programs may change the
// file while a table is open; a writer that must not overwrite their changes reads what
// is stored before it writes.
#pragma once

#include <string>

#include "engine/TomeEngineDataSet.h"

namespace tome {

// Reads the table's storage again from the file and says whether the current row still
// exists there (another program may have deleted it). False without a current row.
bool CurrentRowStored(TTomeEngineDataSet& table);

// The plain bytes of the blob field `field` of the current row as stored in the file.
// Raises the read's error when they cannot be read (a row or blob cut short, a damaged
// descriptor, a value that does not decrypt or decompress), where the table's own field
// access gives an empty value; "Field '%s' not found" for an unknown field.
std::string ReadStoredBlob(TTomeEngineDataSet& table, const std::string& field);

}  // namespace tome
