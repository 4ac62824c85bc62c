/*
 * Finds a notebook's password in two separate steps, so a caller can try the given sources before
 * it asks.
 */
#include "tools/scrivora-notebook/ToolPassword.h"

#include "tools/tome/terminal_prompt.h"

namespace notebook_maker {

std::optional<QString> TakeGivenPassword(QStringList& args) {
    // A trailing --password without a value stays in args, and the environment variable is tried
    // next.
    if (const qsizetype at = args.indexOf(QStringLiteral("--password")); at >= 0 && at + 1 < args.size()) {
        const QString password = args[at + 1];
        args.remove(at, 2);
        return password;
    }
    if (qEnvironmentVariableIsSet("TOME_PASSWORD"))
        return qEnvironmentVariable("TOME_PASSWORD");
    return std::nullopt;
}

std::optional<QString> AskPasswordOnTerminal(const QString& fileName) {
    std::string line;
    if (!tome_cli::askPasswordOnceOnTerminal(fileName.toStdString(), line))
        return std::nullopt;
    return QString::fromStdString(line);
}

}  // namespace notebook_maker
