#include "commands.h"

namespace tome_cli {

// Subcommand entry points, defined in their cmd_*.cpp files.

const std::vector<Command>& commands() {
    static const std::vector<Command> list = {};
    return list;
}

}  // namespace tome_cli
