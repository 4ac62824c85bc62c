// The copies a rebuild writes beside a database file. Each is named "TDB" followed by
// the process id of its writer and the inode of the database file it rebuilds, so that a
// copy left by a rebuild whose process is gone (killed, crashed) can be found and removed
// by the next rebuild or check of that file; after a decrypting password change such a
// copy would otherwise keep the plain text.
#pragma once

#include <string>

namespace tome {

// The mkstemp pattern of a new copy for the database file `path` (which must exist).
std::string RebuildCopyPattern(const std::string& path);
// Removes the copies of `path` whose writing process no longer runs; returns how many.
int RemoveStaleRebuildCopies(const std::string& path);

}  // namespace tome
