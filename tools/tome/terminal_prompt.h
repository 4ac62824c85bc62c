// The password prompt of the tool: asks on the terminal without echo. Installed as the
// engine's prompt callback; without a terminal it answers as a cancelled prompt.
#pragma once

#include <string>

namespace tome {
class TTomeDatabase;
}

namespace tome_cli {

// Asks for the password of `fileName` on /dev/tty; false when there is no terminal or
// the input ends.
bool askPasswordOnTerminal(const std::string& fileName, std::string& password);

// Installs askPasswordOnTerminal as the engine's password prompt.
void installTerminalPrompt();

class Args;
// Points a database object at the file: the password given by --password or
// TOME_PASSWORD is taken as given; without one the terminal prompt asks when needed.
void prepareDatabase(tome::TTomeDatabase& database, const std::string& path, const Args& args);

}  // namespace tome_cli
