/*
 * Turns a filter expression into a set of slots: the option words become flags, the database is
 * opened read-only, and the table dataset applies the filter while the loop walks it from First to
 * Eof.
 */
#include "filtered_rows.h"

#include "args.h"
#include "cmd_support.h"
#include "engine/TomeDatabase.h"
#include "engine/TomeTable.h"
#include "platform/dataset/IndexDefs.h"
#include "terminal_prompt.h"

namespace tome_cli {

std::set<int32_t> filteredSlots(const std::string& path, const std::string& table, const std::string& filter,
                                const std::string& options, const Args& args) {
    dataset::TFilterOptions filterOptions = 0;
    // Words are checked before the database is touched, so a wrong one fails early.
    for (const std::string& word : dataset::SplitFieldNames(options)) {
        if (word == "case-insensitive")
            filterOptions |= dataset::foCaseInsensitive;
        else if (word == "no-partial")
            filterOptions |= dataset::foNoPartialCompare;
        else
            throw UsageError("unknown filter option '" + word + "'");
    }
    tome::TTomeDatabase db;
    prepareDatabase(db, path, args);
    db.SetReadOnly(true);
    db.SetKeepConnection(true);
    db.Open();
    // Declared after db, so it is destroyed first, while the database it names still exists.
    tome::TTomeTable t;
    t.SetDatabaseName(db.DatabaseName());
    t.SetTableName(utf8To936(table));
    t.Open();
    t.SetFilterOptions(filterOptions);
    t.SetFilter(utf8To936(filter));
    t.SetFiltered(true);
    std::set<int32_t> slots;
    for (t.First(); !t.Eof(); t.Next())
        slots.insert(t.CurrentSlot());
    return slots;
}

}  // namespace tome_cli
