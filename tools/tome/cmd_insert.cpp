// tome insert: appends rows given as JSON lines on stdin, one object per row. Every line
// is checked before the first row is written.
#include <cstdio>
#include <iostream>

#include "args.h"
#include "cmd_support.h"
#include "commands.h"
#include "row_lines.h"

namespace tome_cli {

namespace {
int insertBody(const CommandArgs& argv) {
    Args args(argv, {"password"}, {});
    args.requirePositional(2, 2);
    tome::TTomeFileIO file;
    openDatabase(file, args.at(0), false, args, true);
    file.CheckModifiable();
    tome::TTomeTableIO table(file, utf8To936(args.at(1)));
    table.OpenTable();
    std::vector<RowLine> lines = readRowLines(std::cin, table, false);
    writeRowLines(
        lines, "inserted", [](tome::TTomeTableIO& t, RowLine& l) { t.AppendRow(l.values); }, table);
    file.Flush();
    std::printf("%zu rows inserted\n", lines.size());
    return 0;
}

}  // namespace

int runInsert(const CommandArgs& argv) {
    return withTerminalMessages([&] { return insertBody(argv); });
}

}  // namespace tome_cli
