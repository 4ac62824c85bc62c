// tome create: a new, empty engine file.
#include <sys/stat.h>

#include <cstdio>

#include "args.h"
#include "cmd_support.h"
#include "commands.h"
#include "engine/TomeFilePath.h"
#include "platform/dataset/DatabaseError.h"
#include "terminal_prompt.h"

namespace tome_cli {

namespace {
int createBody(const CommandArgs& argv) {
    Args args(argv, {"encrypt", "password"}, {"compress", "verify-blobs", "force"});
    args.requirePositional(1, 1);
    const std::string& path = args.at(0);
    const auto algo = args.value("encrypt");
    // Only the option is refused here. A password from TOME_PASSWORD without --encrypt is simply
    // not read, since the password is fetched only when there is an algorithm.
    if (!algo && args.value("password"))
        throw UsageError("--password needs --encrypt ALGO");
    // The name is checked before anything is written, so a misspelt algorithm leaves an existing
    // file as it was, even with --force.
    if (algo && !tome::FindEncryptAlgo(*algo))
        dataset::DatabaseErrorFmt("Encryption algorithm module '%s' not found", *algo);
    // Only a regular file (or a link to one) is replaced, and only when asked to.
    tome::RealDatabasePath(path, true);
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !args.has("force"))
        dataset::DatabaseErrorFmt("File %s already exists; give --force to replace it and all its tables",
                                  path);
    std::string password;
    if (algo) {
        // The password is converted to code page 936 because openDatabase converts a given
        // password the same way before verifying it; a non-ASCII password would otherwise not
        // match later.
        password = utf8To936(newPasswordFor(path, passwordIfGiven(args)));
    }
    tome::TTomeFileIO::WriteDatabaseFile(path, args.has("compress"), 1, "ZLIB", algo.has_value(),
                                         algo.value_or(""), password, args.has("verify-blobs"));
    return 0;
}

}  // namespace

int runCreate(const CommandArgs& argv) {
    return withTerminalMessages([&] { return createBody(argv); });
}

}  // namespace tome_cli
