// tome: the command-line tool for the engine's files.
#include <cstdio>
#include <cstring>
#include <exception>

#include "args.h"
#include "commands.h"
#include "platform/dataset/DatabaseError.h"
#include "tools/common/FinishOutput.h"

using namespace tome_cli;

// Walks the command table twice, first for a short list with the names padded to 14 columns, then
// for the full usage text of the commands.
static void printHelp(std::FILE* out) {
    std::fprintf(out, "usage: tome COMMAND [ARGS...]\n\ncommands:\n");
    for (const Command& c : commands())
        std::fprintf(out, "  %-14s %s\n", c.name, c.summary);
    std::fprintf(out, "\n");
    for (const Command& c : commands())
        std::fprintf(out, "%s\n", c.usage);
    std::fprintf(out,
                 "\nPasswords of encrypted files: typed at the terminal prompt, which asks when neither of\n"
                 "the others gives one; the TOME_PASSWORD environment variable; or --password PW, which\n"
                 "other users can see in the process list.\n");
}

// The status is 2 for a call that does not fit the usage, 1 for a command that threw any other
// exception, and otherwise the command's own, unless FinishOutput changes it.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tome COMMAND [ARGS...] (tome --help lists the commands)\n");
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
        std::strcmp(argv[1], "help") == 0) {
        printHelp(stdout);
        return scrivora_tools::FinishOutput("tome", 0);
    }
    for (const Command& c : commands()) {
        if (std::strcmp(argv[1], c.name) != 0)
            continue;
        // argv[0] is the program and argv[1] the command name, so the command gets what follows
        // them.
        CommandArgs args(argv + 2, argv + argc);
        int status;
        // Handlers are tried in the order written, so the two special cases stay above
        // std::exception, which would take any class derived from it.
        try {
            status = c.run(args);
        } catch (const UsageError& e) {
            std::fprintf(stderr, "usage: %s (%s)\n", c.usage, e.what());
            status = 2;
        } catch (const dataset::EAbort&) {
            // The password prompt was cancelled, or there was no terminal to ask on.
            std::fprintf(stderr,
                         "No password given: type it at the prompt, or give it in TOME_PASSWORD or "
                         "with --password\n");
            status = 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            status = 1;
        }
        // FinishOutput decides the final status: a dump to a full disk has to end in 1 even if the
        // command itself returned 0.
        return scrivora_tools::FinishOutput("tome", status);
    }
    // Reached only when no name matched, since the loop returns at its first match.
    std::fprintf(stderr, "usage: tome COMMAND [ARGS...] (unknown command '%s'; tome --help lists them)\n",
                 argv[1]);
    return 2;
}
