// tome update: changes rows given as JSON lines on stdin; each object names its row by
// "_slot" and holds the fields to change. Every line is checked before the first change.
#include "commands.h"
#include "row_lines.h"

namespace tome_cli {

int runUpdate(const CommandArgs& argv) {
    return runRowLinesCommand(argv, true, "updated",
                              [](tome::TTomeTableIO& t, RowLine& l) { t.UpdateRow(l.slot, l.values); });
}

}  // namespace tome_cli
