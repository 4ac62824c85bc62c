// tome passwd: rewrites a database file under a new password, or without encryption.
#include <cstdio>

#include "args.h"
#include "cmd_support.h"
#include "commands.h"
#include "engine/TomeDatabase.h"
#include "terminal_prompt.h"

namespace tome_cli {

int runPasswd(const CommandArgs& argv) {
    Args args(argv, {"password", "new"}, {"decrypt"});
    args.requirePositional(1, 1);
    const bool decrypt = args.has("decrypt");
    if (decrypt && args.value("new"))
        throw UsageError("give either --new PASSWORD or --decrypt");
    if (args.value("new") && args.value("new")->empty())
        throw UsageError("the new password is empty; use --decrypt to remove the password");
    tome::TTomeDatabase db;
    prepareDatabase(db, args.at(0), args);
    if (decrypt) {
        db.ChangePassword("", false);
    } else {
        // The old password first (asked when not given), then the new one.
        db.Open();
        db.CheckAccess();
        const std::string newPassword = utf8To936(newPasswordFor(args.at(0), args.value("new")));
        db.ChangePassword(newPassword, true);
    }
    std::printf("%s: %s\n", args.at(0).c_str(), decrypt ? "encryption removed" : "password changed");
    return 0;
}

}  // namespace tome_cli
