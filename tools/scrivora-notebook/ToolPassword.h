// Where scrivora-notebook takes the password of an encrypted notebook from, as tome does:
// --password PW, else the TOME_PASSWORD environment variable, else the terminal prompt.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace notebook_maker {

// The password of --password PW (both taken out of `args`), else TOME_PASSWORD; nothing
// when neither gives one.
std::optional<QString> TakeGivenPassword(QStringList& args);

// Asks for the password of `fileName` on the terminal, without echo, once per file; nothing
// when there is no terminal or the input ends.
std::optional<QString> AskPasswordOnTerminal(const QString& fileName);

}  // namespace notebook_maker
