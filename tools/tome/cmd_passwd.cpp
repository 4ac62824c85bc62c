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
    const auto newPassword = args.value("new");
    if (args.has("decrypt") == newPassword.has_value())
        throw UsageError("give either --new PASSWORD or --decrypt");
    if (newPassword && newPassword->empty())
        throw UsageError("the new password is empty; use --decrypt to remove the password");
    tome::TTomeDatabase db;
    prepareDatabase(db, args.at(0), args);
    if (newPassword)
        db.ChangePassword(utf8To936(*newPassword), true);
    else
        db.ChangePassword("", false);
    std::printf("%s: %s\n", args.at(0).c_str(), newPassword ? "password changed" : "encryption removed");
    return 0;
}

}  // namespace tome_cli
