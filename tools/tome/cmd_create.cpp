// tome create: a new, empty engine file.
#include <cstdio>

#include "args.h"
#include "cmd_support.h"
#include "commands.h"
#include "platform/dataset/DatabaseError.h"

namespace tome_cli {

namespace {
int createBody(const CommandArgs& argv) {
    Args args(argv, {"encrypt", "password"}, {"compress", "verify-blobs"});
    args.requirePositional(1, 1);
    const auto algo = args.value("encrypt");
    if (!algo && args.value("password"))
        throw UsageError("--password needs --encrypt ALGO");
    if (algo && !tome::FindEncryptAlgo(*algo))
        dataset::DatabaseErrorFmt("Encryption algorithm module '%s' not found", *algo);
    const std::string password = utf8To936(givenPassword(args));
    if (!tome::TTomeFileIO::CreateDatabaseFile(args.at(0), args.has("compress"), 1, "ZLIB", algo.has_value(),
                                               algo.value_or(""), algo ? password : "",
                                               args.has("verify-blobs")))
        dataset::DatabaseErrorFmt("Cannot create file %s", args.at(0));
    return 0;
}

}  // namespace

int runCreate(const CommandArgs& argv) {
    return withTerminalMessages([&] { return createBody(argv); });
}

}  // namespace tome_cli
