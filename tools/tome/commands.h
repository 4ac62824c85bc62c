// The tome subcommands. Each takes the arguments after its name and returns the exit
// status: 0 success, 1 an engine or file failure (message on stderr), 2 bad arguments
// (signalled by throwing UsageError).
#pragma once

#include <string>
#include <vector>

namespace tome_cli {

using CommandArgs = std::vector<std::string>;

struct Command {
    const char* name;
    const char* usage;    // "tome NAME ..." usage line
    const char* summary;  // one line for --help
    int (*run)(const CommandArgs& args);
};

const std::vector<Command>& commands();

}  // namespace tome_cli
