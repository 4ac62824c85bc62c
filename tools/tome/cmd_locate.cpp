// tome locate: finds a row by field values as the table's Locate does (through an index
// when one matches, else by a scan) and prints it as a JSON line; exit 1 when none.
#include <cstdio>

#include "args.h"
#include "cmd_support.h"
#include "commands.h"
#include "engine/TomeDatabase.h"
#include "engine/TomeFieldTypes.h"
#include "engine/TomeTable.h"
#include "terminal_prompt.h"

namespace tome_cli {

namespace {
// Empty parts are kept, so "a;" gives "a" and an empty value. There is no escape, so a value
// containing a semicolon cannot be given.
std::vector<std::string> splitValues(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t semi; (semi = text.find(';', start)) != std::string::npos; start = semi + 1)
        parts.push_back(text.substr(start, semi - start));
    parts.push_back(text.substr(start));
    return parts;
}
}  // namespace

int runLocate(const CommandArgs& argv) {
    Args args(argv, {"password", "index"}, {"case-insensitive", "partial"});
    args.requirePositional(4, 4);
    tome::TTomeDatabase db;
    prepareDatabase(db, args.at(0), args);
    db.SetKeepConnection(true);
    db.Open();
    // The table finds its database by name rather than by a pointer. Being declared after db, it
    // is destroyed before it, on the early return too.
    tome::TTomeTable table;
    table.SetDatabaseName(db.DatabaseName());
    table.SetTableName(utf8To936(args.at(1)));
    table.SetIndexName(utf8To936(args.value("index", "")));
    table.Open();
    std::vector<dataset::TValue> values;
    // Every value is passed as text in code page 936, whatever the type of its field.
    for (const std::string& v : splitValues(args.at(3)))
        values.emplace_back(utf8To936(v));
    dataset::TLocateOptions options = 0;
    if (args.has("case-insensitive"))
        options |= dataset::loCaseInsensitive;
    if (args.has("partial"))
        options |= dataset::loPartialKey;
    // A missing row is an ordinary result: the message goes to stderr, so stdout stays empty for a
    // script that reads the JSON.
    if (!table.Locate(utf8To936(args.at(2)), values, options)) {
        std::fprintf(stderr, "no row found\n");
        return 1;
    }
    // The row is read again from the storage by its slot because valueToJson expects the stored
    // form of each field.
    tome::TTomeTableIO& storage = *table.Storage();
    const int32_t slot = table.CurrentSlot();
    JsonValue object = JsonValue::object();
    object.set("_slot", JsonValue::number(std::to_string(slot)));
    const tome::TTomeRow row = storage.ReadRow(slot);
    const auto& fields = storage.FieldDefs();
    for (size_t f = 0; f < fields.size(); ++f) {
        const bool blob = tome::IsBlobType(fields[f].Type);
        // The bytes of a blob come from the row's Blobs entry; for other types the stored value
        // itself is in Values.
        const std::string stored = blob ? row.Blobs[f]->Value() : row.Values[f];
        object.set(cp936ToUtf8(fields[f].Name), valueToJson(fields[f], stored));
    }
    std::printf("%s\n", object.dump().c_str());
    return 0;
}

}  // namespace tome_cli
