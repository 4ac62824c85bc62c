// tome create-index: an index on one or more fields of an empty table.
#include "args.h"
#include "cmd_support.h"
#include "commands.h"

namespace tome_cli {

namespace {
int createIndexBody(const CommandArgs& argv) {
    Args args(argv, {}, {"primary", "unique", "descending", "case-insensitive"});
    args.requirePositional(4, 4);
    std::vector<std::string> fields;
    const std::string list = args.at(3);
    size_t start = 0;
    for (size_t at; (at = list.find(',', start)) != std::string::npos; start = at + 1)
        fields.push_back(utf8To936(list.substr(start, at - start)));
    fields.push_back(utf8To936(list.substr(start)));
    uint8_t options = 0;
    if (args.has("primary"))
        options |= tome::tiPrimary;
    if (args.has("unique"))
        options |= tome::tiUnique;
    if (args.has("descending"))
        options |= tome::tiDescending;
    if (args.has("case-insensitive"))
        options |= tome::tiCaseInsensitive;
    tome::TTomeFileIO file;
    openDatabase(file, args.at(0), false, args, false);
    file.CreateIndex(utf8To936(args.at(1)), utf8To936(args.at(2)), fields, options);
    return 0;
}

}  // namespace

int runCreateIndex(const CommandArgs& argv) {
    return withTerminalMessages([&] { return createIndexBody(argv); });
}

}  // namespace tome_cli
