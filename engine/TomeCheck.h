// The integrity check of a database file: everything the format promises, read from the
// file itself. The blocks and descriptors lie inside the file, record tab and index chunk
// chains end and stay inside it, every live row's record area and blobs lie inside it,
// every index chain covers every live slot exactly once without loops and keeps them in
// key order (passing over at most the slot an interrupted append left linked beyond the
// slot count), and the comments decrypt under the given password.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tome {

// One line per problem; empty when the file is sound. Without a password the checks that
// need the key (key order of encrypted files, the comments) are left out.
std::vector<std::string> CheckDatabaseFile(const std::string& path,
                                           const std::optional<std::string>& password);

}  // namespace tome
