// tome check: the integrity check of a database file; "ok" or one line per problem.
#include <cstdio>
#include <cstdlib>

#include "args.h"
#include "cmd_support.h"
#include "commands.h"
#include "engine/TomeCheck.h"

namespace tome_cli {

int runCheck(const CommandArgs& argv) {
    Args args(argv, {"password"}, {});
    args.requirePositional(1, 1);
    std::optional<std::string> password = passwordIfGiven(args);
    if (password)
        password = utf8To936(*password);
    const std::vector<std::string> problems = tome::CheckDatabaseFile(args.at(0), password);
    if (problems.empty()) {
        std::printf("ok\n");
        return 0;
    }
    for (const std::string& p : problems)
        std::printf("%s\n", cp936ToUtf8(p).c_str());
    return 1;
}

}  // namespace tome_cli
