// tome delete-table: removes a table from the directory (its bytes stay until a rebuild).
#include "args.h"
#include "cmd_support.h"
#include "commands.h"
#include "engine/TomeDatabase.h"
#include "terminal_prompt.h"

namespace tome_cli {

namespace {
int deleteTableBody(const CommandArgs& argv) {
    Args args(argv, {"password"}, {});
    args.requirePositional(2, 2);
    tome::TTomeDatabase db;
    prepareDatabase(db, args.at(0), args);
    db.DeleteTable(utf8To936(args.at(1)));
    return 0;
}

}  // namespace

int runDeleteTable(const CommandArgs& argv) {
    return withTerminalMessages([&] { return deleteTableBody(argv); });
}

}  // namespace tome_cli
