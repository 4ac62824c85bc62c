// The JSON row lines of tome insert and tome update: every line is read and checked
// before anything is written, so that a bad line leaves the file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands.h"
#include "engine/TomeTableIO.h"

namespace tome_cli {

struct RowLine {
    int number = 0;     // line number in the input, from 1
    int32_t slot = -1;  // the row named by "_slot" (update only)
    tome::TTomeRowValues values;
};

// Reads every non-blank line of `text` as one JSON object of field values for `table`;
// with `withSlot` each object must name its row by "_slot", a live row of the table.
// std::runtime_error "line N: reason" on the first bad line.
std::vector<RowLine> readRowLines(const std::string& text, const tome::TTomeTableIO& table, bool withSlot);
// All of the standard input; std::runtime_error when it cannot be read.
std::string readStandardInput();

// Runs `write` on every line; a failure says which line failed and how many rows were
// written before it ("line N: reason (K rows VERB before it)").
void writeRowLines(std::vector<RowLine>& lines, const char* verb,
                   void (*write)(tome::TTomeTableIO&, RowLine&), tome::TTomeTableIO& table);

// The whole of tome insert and tome update: FILE TABLE [--password PW], the lines on
// standard input, then "N rows VERB".
int runRowLinesCommand(const CommandArgs& argv, bool withSlot, const char* verb,
                       void (*write)(tome::TTomeTableIO&, RowLine&));

// A live row of the table named by its slot number; std::runtime_error otherwise.
int32_t liveSlot(const tome::TTomeTableIO& table, int64_t slot);

}  // namespace tome_cli
