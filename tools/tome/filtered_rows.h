// The rows of a table that pass a filter expression, found through the table dataset.
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace tome_cli {

class Args;

// Slots of the rows of `table` in the file `path` that pass `filter` (UTF-8). `options`
// is a comma-separated list of "case-insensitive" and "no-partial"; UsageError for any
// other word. The password comes from the arguments or the terminal prompt.
std::set<int32_t> filteredSlots(const std::string& path, const std::string& table, const std::string& filter,
                                const std::string& options, const Args& args);

}  // namespace tome_cli
