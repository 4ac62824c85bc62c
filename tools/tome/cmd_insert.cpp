// tome insert: appends rows given as JSON lines on stdin, one object per row. Every line
// is checked before the first row is written.
#include "commands.h"
#include "row_lines.h"

namespace tome_cli {

int runInsert(const CommandArgs& argv) {
    return runRowLinesCommand(argv, false, "inserted",
                              [](tome::TTomeTableIO& t, RowLine& l) { t.AppendRow(l.values); });
}

}  // namespace tome_cli
