// tome create-table: a table with fields NAME:TYPE[:SIZE][:raw].
#include <cstdlib>

#include "args.h"
#include "cmd_support.h"
#include "commands.h"
#include "engine/TomeDatabase.h"
#include "engine/TomeFieldTypes.h"
#include "platform/dataset/FieldType.h"
#include "terminal_prompt.h"

namespace tome_cli {

namespace {

// Empty parts are kept, so "a::b" gives "a", "" and "b". Text without the separator gives one
// part, so the result has at least one element.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = s.find(sep, start)) != std::string::npos; start = at + 1)
        parts.push_back(s.substr(start, at - start));
    parts.push_back(s.substr(start));
    return parts;
}

tome::TTomeFieldDefInput parseField(const std::string& spec) {
    const std::vector<std::string> parts = split(spec, ':');
    if (parts.size() < 2 || parts.size() > 4)
        throw UsageError("field '" + spec + "' is not NAME:TYPE[:SIZE][:raw]");
    tome::TTomeFieldDefInput f;
    f.Name = utf8To936(parts[0]);
    f.Type = fieldTypeOfName(parts[1]);
    // Zero is what fieldTypeOfName returns for a name it does not know.
    if (f.Type == 0)
        throw UsageError("unknown field type '" + parts[1] + "'");
    // "raw" may stand in the third or fourth part, a size only in the third: "N:string:20:raw"
    // sets Size to 20 and Processing to 1.
    for (size_t i = 2; i < parts.size(); ++i) {
        if (parts[i] == "raw") {
            f.Processing = 1;
            continue;
        }
        char* end = nullptr;
        const long size = std::strtol(parts[i].c_str(), &end, 10);
        // strtol stops at the first character it cannot use, so "12x" is caught by *end. Empty
        // text would otherwise read as 0. The upper limit is 1048576, which also catches the
        // clamped result of a number too large for long.
        if (parts[i].empty() || *end != '\0' || i != 2 || size < 0 || size > 1 << 20)
            throw UsageError("field '" + spec + "' has a bad size");
        f.Size = static_cast<int32_t>(size);
    }
    if ((f.Type == dataset::ftString || f.Type == dataset::ftFixedChar) && parts.size() < 3)
        throw UsageError("field '" + spec + "' needs a size");
    return f;
}

}  // namespace

namespace {
int createTableBody(const CommandArgs& argv) {
    Args args(argv, {"password"}, {});
    args.requirePositional(3);
    std::vector<tome::TTomeFieldDefInput> fields;
    // Every field is parsed before the database is opened, so a bad one leaves the file untouched.
    for (size_t i = 2; i < args.positional().size(); ++i)
        fields.push_back(parseField(args.at(i)));
    tome::TTomeDatabase db;
    prepareDatabase(db, args.at(0), args);
    db.CreateTable(utf8To936(args.at(1)), fields);
    return 0;
}

}  // namespace

int runCreateTable(const CommandArgs& argv) {
    return withTerminalMessages([&] { return createTableBody(argv); });
}

}  // namespace tome_cli
