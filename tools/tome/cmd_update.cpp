// tome update: changes rows given as JSON lines on stdin; each object names its row by
// "_slot" and holds the fields to change. Every line is checked before the first change.
#include <cstdio>
#include <iostream>

#include "args.h"
#include "cmd_support.h"
#include "commands.h"
#include "row_lines.h"

namespace tome_cli {

namespace {
int updateBody(const CommandArgs& argv) {
    Args args(argv, {"password"}, {});
    args.requirePositional(2, 2);
    tome::TTomeFileIO file;
    openDatabase(file, args.at(0), false, args, true);
    file.CheckModifiable();
    tome::TTomeTableIO table(file, utf8To936(args.at(1)));
    table.OpenTable();
    std::vector<RowLine> lines = readRowLines(std::cin, table, true);
    writeRowLines(
        lines, "updated", [](tome::TTomeTableIO& t, RowLine& l) { t.UpdateRow(l.slot, l.values); }, table);
    file.Flush();
    std::printf("%zu rows updated\n", lines.size());
    return 0;
}

}  // namespace

int runUpdate(const CommandArgs& argv) {
    return withTerminalMessages([&] { return updateBody(argv); });
}

}  // namespace tome_cli
