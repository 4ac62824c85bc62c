// tome dump: the rows of a table as JSON lines, in slot order or in an index's order.
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "args.h"
#include "cmd_support.h"
#include "commands.h"
#include "engine/TomeFieldTypes.h"
#include "filtered_rows.h"
#include "json.h"
#include "platform/dataset/DatabaseError.h"
#include "tools/common/FinishOutput.h"

namespace tome_cli {

namespace {
int dumpBody(const CommandArgs& argv) {
    Args args(argv, {"password", "order", "filter", "filter-options"}, {});
    args.requirePositional(2, 2);
    tome::TTomeFileIO file;
    openDatabase(file, args.at(0), true, args, true);
    tome::TTomeTableIO table(file, utf8To936(args.at(1)));
    table.OpenTable();
    const std::string order = args.value("order", "natural");
    int index = -1;
    if (order != "natural") {
        index = table.IndexNumber(utf8To936(order));
        if (index < 0)
            dataset::DatabaseErrorFmt("Index '%s' not found", order);
    }
    std::optional<std::set<int32_t>> kept;
    if (auto filter = args.value("filter"))
        kept = filteredSlots(args.at(0), args.at(1), *filter, args.value("filter-options", ""), args);
    const auto& fields = table.FieldDefs();
    std::vector<std::string> names;
    for (const tome::TTomeFieldDef& f : fields)
        names.push_back(cp936ToUtf8(f.Name));
    // One hold of the lock for the whole table: every row comes from the same state of the
    // file, and no row pays for a lock of its own.
    tome::TTomeFileLock lock(file);
    std::string line;
    for (const tome::TOrderItem& item : table.OrderList(index)) {
        if (kept && !kept->count(item.Slot))
            continue;
        const tome::TTomeRow row = table.ReadRow(item.Slot);
        line = "{\"_slot\":" + std::to_string(item.Slot);
        for (size_t f = 0; f < fields.size(); ++f) {
            const bool blob = tome::IsBlobType(fields[f].Type);
            // Blobs are read straight, so that a damaged one is reported.
            const std::string stored =
                blob ? table.ReadFieldOfSlot(item.Slot, static_cast<int>(f)) : row.Values[f];
            line += ',';
            jsonQuoteTo(line, names[f]);
            line += ':';
            valueToJson(fields[f], stored).dumpTo(line);
        }
        line += "}\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        if (scrivora_tools::OutputFailed())
            break;  // the tool's end reports the reason
    }
    return 0;
}

}  // namespace

int runDump(const CommandArgs& argv) {
    return withTerminalMessages([&] { return dumpBody(argv); });
}

}  // namespace tome_cli
