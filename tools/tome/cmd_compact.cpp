// tome compact: rewrites a database file without its dead space.
#include <cstdio>
#include <filesystem>

#include "args.h"
#include "cmd_support.h"
#include "commands.h"
#include "engine/TomeDatabase.h"
#include "terminal_prompt.h"

namespace tome_cli {

int runCompact(const CommandArgs& argv) {
    Args args(argv, {"password"}, {});
    args.requirePositional(1, 1);
    const std::string path = args.at(0);
    std::error_code unknown;  // a missing file is reported by the open, in its own words
    const auto before = std::filesystem::file_size(path, unknown);
    tome::TTomeDatabase db;
    prepareDatabase(db, path, args);
    db.Compact();
    db.Close();
    std::printf("compacted %s: %ju -> %ju bytes\n", path.c_str(), static_cast<uintmax_t>(before),
                static_cast<uintmax_t>(std::filesystem::file_size(path, unknown)));
    for (const std::string& repair : db.RebuildRepairs())
        std::printf("repaired index damage: %s; every live row was copied in slot order\n",
                    cp936ToUtf8(repair).c_str());
    return 0;
}

}  // namespace tome_cli
