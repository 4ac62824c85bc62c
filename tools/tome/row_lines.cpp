/*
 * Turns JSON lines from standard input into rows and hands them to a write function, which is what
 * makes the same path serve both inserting and updating. The whole input is read and converted
 * into RowLine objects first; only then is the file locked and the write function called line by
 * line. An error while reading therefore leaves the table untouched, whereas an error while
 * writing leaves the earlier rows in place and reports how many there are. Line numbers travel
 * with the rows so that both kinds of message can name the input line.
 */
#include "row_lines.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "args.h"

#include "cmd_support.h"
#include "json.h"
#include "platform/dataset/DatabaseError.h"

namespace tome_cli {

// The slot stays 64 bits wide until it has passed the range check, so a huge number is refused
// rather than cut down to some other valid slot. The range tests come first because the last
// operand indexes the record tab.
int32_t liveSlot(const tome::TTomeTableIO& table, int64_t slot) {
    if (slot < 0 || slot >= static_cast<int64_t>(table.RecordTab().size()) ||
        table.RecordTab()[static_cast<size_t>(slot)].Deleted)
        throw std::runtime_error("no row in slot " + std::to_string(slot));
    return static_cast<int32_t>(slot);
}

namespace {

RowLine rowOf(const tome::TTomeTableIO& t, const JsonValue& object, bool withSlot) {
    if (object.kind() != JsonValue::Object)
        throw std::runtime_error("a row must be a JSON object");
    RowLine row;
    row.values.resize(t.FieldDefs().size());
    // Fields the line does not mention stay marked as not supplied, so an update of
    // {"_slot":0,"s":"y"} leaves the other fields alone.
    for (auto& v : row.values)
        v.Supplied = false;
    for (const auto& [key, value] : object.members()) {
        if (withSlot && key == "_slot") {
            // strtoll stops at the first character that is not a digit, so without this test 1.5
            // and 1e3 would both be taken as slot 1.
            if (value.kind() != JsonValue::Number || value.text().find_first_of(".eE") != std::string::npos)
                throw std::runtime_error("\"_slot\" must be a row number");
            row.slot = liveSlot(t, std::strtoll(value.text().c_str(), nullptr, 10));
            continue;
        }
        const int f = t.FieldNumber(utf8To936(key));
        if (f < 0)
            dataset::DatabaseErrorFmt("Field '%s' not found", key);
        row.values[f] = {true, valueFromJson(t.FieldDefs()[f], value)};
    }
    // liveSlot returns no negative number, so -1 still standing here means that the line had no
    // "_slot".
    if (withSlot && row.slot < 0)
        throw std::runtime_error("\"_slot\" expected");
    return row;
}

// Every non-blank line of `text` as one row; "line N: reason" on the first bad line.
std::vector<RowLine> readRowLines(const std::string& text, const tome::TTomeTableIO& table, bool withSlot) {
    std::vector<RowLine> lines;
    std::string line;
    size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        // Covers a last line without a newline. Left at npos, end + 1 would wrap to 0 and the loop
        // would start over.
        if (end == std::string::npos)
            end = text.size();
        line.assign(text, start, end - start);
        start = end + 1;
        // Blank lines give no row but still count: in a text of a row, a blank line and a row, the
        // second row is number 3.
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        try {
            lines.push_back(rowOf(table, parseJson(line), withSlot));
            lines.back().number = number;
        } catch (const std::exception& e) {
            throw std::runtime_error("line " + std::to_string(number) + ": " + e.what());
        }
    }
    return lines;
}

std::string readStandardInput() {
    std::string text;
    char buffer[1 << 16];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;)
        text.append(buffer, n);
    // fread returns 0 both at the end of the input and on an error, and only ferror tells them
    // apart.
    if (std::ferror(stdin))
        throw std::runtime_error("cannot read the standard input");
    return text;
}

// Runs `write` on every line; a failure names the line and the rows written before it.
void writeRowLines(std::vector<RowLine>& lines, const char* verb,
                   void (*write)(tome::TTomeTableIO&, RowLine&), tome::TTomeTableIO& table) {
    // Counts rows, not input lines, so after blank lines it lags further behind line.number.
    size_t done = 0;
    for (RowLine& line : lines) {
        try {
            write(table, line);
        } catch (const std::exception& e) {
            throw std::runtime_error("line " + std::to_string(line.number) + ": " + e.what() + " (" +
                                     std::to_string(done) + " rows " + verb + " before it)");
        }
        ++done;
    }
}

}  // namespace

int runRowLinesCommand(const CommandArgs& argv, bool withSlot, const char* verb,
                       void (*write)(tome::TTomeTableIO&, RowLine&)) {
    return withTerminalMessages([&] {
        Args args(argv, {"password"}, {});
        args.requirePositional(2, 2);
        tome::TTomeFileIO file;
        openDatabase(file, args.at(0), false, args, true);
        file.CheckModifiable();
        tome::TTomeTableIO table(file, utf8To936(args.at(1)));
        table.OpenTable();
        // The input is read to its end before the lock is taken, so a slow producer or someone
        // typing does not hold up other users of the file.
        std::vector<RowLine> lines = readRowLines(readStandardInput(), table, withSlot);
        {
            // One hold of the lock for all rows rather than one per row.
            tome::TTomeFileLock lock(file);
            writeRowLines(lines, verb, write, table);
        }
        // Flushed before the count is printed, so a flush that throws does not follow a message of
        // success.
        file.Flush();
        std::printf("%zu rows %s\n", lines.size(), verb);
        return 0;
    });
}

}  // namespace tome_cli
