// The JSON row lines of tome insert and tome update: every line is read and checked
// before anything is written, so that a bad line leaves the file as it was.
#pragma once

#include <cstdint>

#include "commands.h"
#include "engine/TomeTableIO.h"

namespace tome_cli {

struct RowLine {
    int number = 0;     // line number in the input, from 1
    int32_t slot = -1;  // the row named by "_slot" (update only)
    tome::TTomeRowValues values;
};

// The whole of tome insert and tome update: FILE TABLE [--password PW], the lines on
// standard input, then "N rows VERB".
int runRowLinesCommand(const CommandArgs& argv, bool withSlot, const char* verb,
                       void (*write)(tome::TTomeTableIO&, RowLine&));

// A live row of the table named by its slot number; std::runtime_error otherwise.
int32_t liveSlot(const tome::TTomeTableIO& table, int64_t slot);

}  // namespace tome_cli
