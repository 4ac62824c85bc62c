// The password prompt of the tool: asks on the terminal without echo. Installed as the
// engine's prompt callback; without a terminal it answers as a cancelled prompt.
#pragma once

#include <optional>
#include <string>

namespace tome {
class TTomeDatabase;
}

namespace tome_cli {

// Shows `question` on /dev/tty and reads one line without echo, as typed (UTF-8); false
// when there is no terminal or the input ends before anything was typed.
bool readSecretLine(const std::string& question, std::string& line);

// Asks for the password of the file `fileName` (UTF-8) on /dev/tty, once per file and
// process: a second ask gives the first answer. False when there is no terminal or the
// input ends.
bool askPasswordOnceOnTerminal(const std::string& fileName, std::string& password);

// The same for the engine: the name and the password in code page 936.
bool askPasswordOnTerminal(const std::string& fileName, std::string& password);

// The password a file is to be encrypted under (UTF-8): `given` when set, else asked twice
// on the terminal. Raises when there is no terminal to ask, when the two answers differ,
// and when the password is empty.
std::string newPasswordFor(const std::string& path, const std::optional<std::string>& given);

// Installs askPasswordOnTerminal as the engine's password prompt.
void installTerminalPrompt();

class Args;
// Points a database object at the file: the password given by --password or
// TOME_PASSWORD is taken as given; without one the terminal prompt asks when needed.
void prepareDatabase(tome::TTomeDatabase& database, const std::string& path, const Args& args);

}  // namespace tome_cli
