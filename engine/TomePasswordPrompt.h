// The password prompt of the engine: a callback the application installs (a dialog, a
// terminal question, a scripted answer in tests). The engine never opens a dialog itself.
#pragma once

#include <functional>
#include <string>

namespace tome {

// Asks for the password of the database file `fileName` (shown without its folder).
// Returns false when the user cancels; otherwise `password` holds the entered text.
using TTomePasswordPrompt = std::function<bool(const std::string& fileName, std::string& password)>;

// Installs the prompt for the whole process and returns the one it replaces; an empty
// function leaves the engine without prompt, which then behaves as a cancelled one.
TTomePasswordPrompt SetPasswordPrompt(TTomePasswordPrompt prompt);

// Shows the installed prompt; false when cancelled or when none is installed.
bool RunPasswordPrompt(const std::string& fileName, std::string& password);

}  // namespace tome
