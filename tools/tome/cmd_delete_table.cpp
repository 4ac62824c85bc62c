// tome delete-table: removes a table from the directory (its bytes stay until a rebuild).
#include "args.h"
#include "cmd_support.h"
#include "commands.h"

namespace tome_cli {

namespace {
int deleteTableBody(const CommandArgs& argv) {
    Args args(argv, {}, {});
    args.requirePositional(2, 2);
    tome::TTomeFileIO file;
    openDatabase(file, args.at(0), false, args, false);
    file.DeleteTable(utf8To936(args.at(1)));
    return 0;
}

}  // namespace

int runDeleteTable(const CommandArgs& argv) {
    return withTerminalMessages([&] { return deleteTableBody(argv); });
}

}  // namespace tome_cli
