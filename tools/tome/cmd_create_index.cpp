// tome create-index: an index on one or more fields of an empty table.
#include "args.h"
#include "cmd_support.h"
#include "commands.h"
#include "engine/TomeDatabase.h"
#include "terminal_prompt.h"

namespace tome_cli {

namespace {
int createIndexBody(const CommandArgs& argv) {
    Args args(argv, {"password"}, {"primary", "unique", "descending", "case-insensitive"});
    args.requirePositional(4, 4);
    // Each flag adds its own bit, so "--primary --unique" gives tiPrimary | tiUnique and no flag
    // gives 0. The info command decodes the same bits.
    uint8_t options = 0;
    if (args.has("primary"))
        options |= tome::tiPrimary;
    if (args.has("unique"))
        options |= tome::tiUnique;
    if (args.has("descending"))
        options |= tome::tiDescending;
    if (args.has("case-insensitive"))
        options |= tome::tiCaseInsensitive;
    tome::TTomeDatabase db;
    prepareDatabase(db, args.at(0), args);
    // Names go to the engine in code page 936, the form in which the other commands look tables
    // up.
    db.CreateIndex(utf8To936(args.at(1)), utf8To936(args.at(2)), utf8To936(args.at(3)), options);
    return 0;
}

}  // namespace

int runCreateIndex(const CommandArgs& argv) {
    return withTerminalMessages([&] { return createIndexBody(argv); });
}

}  // namespace tome_cli
