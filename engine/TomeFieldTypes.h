// What the engine knows about each field type code: slot width, blob or not, and
// which codes a table may be created with.
#pragma once

#include <cstdint>

namespace tome {

// Types tested as blobs wherever the engine asks (slot width 20).
bool IsBlobType(int type);
// Codes a table may be created with.
bool IsCreatableType(int type);
// Whether the declared size is stored for the type (else 0 is stored).
bool KeepsSize(int type);
// Width of the type's slot in the record area; "General error" for an unknown code.
int32_t SlotWidth(int type, int32_t size);
// The string types whose keys compare as text.
bool IsStringType(int type);

}  // namespace tome
