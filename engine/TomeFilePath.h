// What a database path names before a file is written under a temporary name and renamed
// over it: the real file behind symbolic links (so that the link is not replaced), and
// only a regular file with one name (renaming over one of several hard links would leave
// the old content under the other names, plain text included after a password change).
#pragma once

#include <string>

namespace tome {

// The real path of the file `path` names, symbolic links followed. For a path that names
// nothing yet (`mayBeMissing`), its folder is resolved. DatabaseError with a clear message
// when the path names a folder, a device or another non-regular file, a file with several
// hard links, or a dangling link.
std::string RealDatabasePath(const std::string& path, bool mayBeMissing);

// The folder part of a path: "." for a bare name, "/" for a file in the root.
std::string FolderOf(const std::string& path);

// Gives the new file `file` the mode of the file `like`, and its owner and group when this
// process may set them; nothing when `like` does not exist.
void TakeOwnershipOf(const std::string& file, const std::string& like);

}  // namespace tome
