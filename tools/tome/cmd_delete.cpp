// tome delete: deletes rows named by their slot numbers; every number is checked before
// the first row is deleted.
#include <cstdio>
#include <cstdlib>
#include <set>

#include "args.h"
#include "cmd_support.h"
#include "commands.h"
#include "row_lines.h"

namespace tome_cli {

namespace {
int deleteBody(const CommandArgs& argv) {
    Args args(argv, {"password"}, {});
    args.requirePositional(3);
    tome::TTomeFileIO file;
    openDatabase(file, args.at(0), false, args, true);
    file.CheckModifiable();
    tome::TTomeTableIO table(file, utf8To936(args.at(1)));
    table.OpenTable();
    std::set<int32_t> slots;
    for (size_t i = 2; i < args.positional().size(); ++i) {
        const std::string& text = args.at(i);
        char* end = nullptr;
        const long long n = std::strtoll(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0')
            throw UsageError("'" + text + "' is not a slot number");
        slots.insert(liveSlot(table, n));
    }
    {
        // One hold of the lock for all rows rather than one per row, as insert and update do.
        tome::TTomeFileLock lock(file);
        size_t done = 0;
        for (int32_t slot : slots) {
            try {
                table.DeleteRow(slot);
            } catch (const std::exception& e) {
                throw std::runtime_error("slot " + std::to_string(slot) + ": " + e.what() + " (" +
                                         std::to_string(done) + " rows deleted before it)");
            }
            ++done;
        }
    }
    file.Flush();
    std::printf("%zu rows deleted\n", slots.size());
    return 0;
}

}  // namespace

int runDelete(const CommandArgs& argv) {
    return withTerminalMessages([&] { return deleteBody(argv); });
}

}  // namespace tome_cli
