// tome insert: appends rows given as JSON lines on stdin, one object per row.
#include <iostream>

#include "args.h"
#include "cmd_support.h"
#include "commands.h"
#include "engine/TomeFieldCodec.h"
#include "engine/TomeNames.h"
#include "platform/dataset/DatabaseError.h"

namespace tome_cli {

namespace {

tome::TTomeRowValues rowOf(const tome::TTomeTableIO& t, const JsonValue& object) {
    if (object.kind() != JsonValue::Object)
        throw std::runtime_error("a row must be a JSON object");
    tome::TTomeRowValues values(t.FieldDefs().size());
    for (auto& v : values)
        v.Supplied = false;
    for (const auto& [key, value] : object.members()) {
        const int f = t.FieldNumber(utf8To936(key));
        if (f < 0)
            dataset::DatabaseErrorFmt("Field '%s' not found", key);
        values[f] = {true, valueFromJson(t.FieldDefs()[f], value)};
    }
    return values;
}

}  // namespace

namespace {
int insertBody(const CommandArgs& argv) {
    Args args(argv, {"password"}, {});
    args.requirePositional(2, 2);
    tome::TTomeFileIO file;
    openDatabase(file, args.at(0), false, args, true);
    tome::TTomeTableIO table(file, utf8To936(args.at(1)));
    table.OpenTable();
    std::string line;
    int number = 0, rows = 0;
    while (std::getline(std::cin, line)) {
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        try {
            tome::TTomeRowValues values = rowOf(table, parseJson(line));
            table.AppendRow(values);
            ++rows;
        } catch (const std::exception& e) {
            throw std::runtime_error("line " + std::to_string(number) + ": " + e.what());
        }
    }
    file.Flush();
    std::printf("%d rows inserted\n", rows);
    return 0;
}

}  // namespace

int runInsert(const CommandArgs& argv) {
    return withTerminalMessages([&] { return insertBody(argv); });
}

}  // namespace tome_cli
