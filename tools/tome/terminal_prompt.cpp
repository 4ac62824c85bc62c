/*
 * Reads passwords from the controlling terminal and hands them to the database engine. Text stays
 * UTF-8 on the tool's side; askPasswordOnTerminal converts names and passwords between that and
 * code page 936 at the engine's boundary. Prompts go through readSecretLine, so redirected stdin
 * or stdout doesn't affect them. prepareDatabase installs the engine callback only when no
 * password was given.
 */
#include "terminal_prompt.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <stdexcept>

#include "args.h"
#include "cmd_support.h"
#include "engine/TomeDatabase.h"
#include "engine/TomePasswordPrompt.h"

namespace tome_cli {

bool readSecretLine(const std::string& question, std::string& line) {
    const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0)
        return false;
    // Echo goes off (dropping what was typed ahead) before the question shows.
    termios saved{};
    // If the attributes can't be read, the question is still asked, but the echo setting is
    // neither changed nor restored.
    const bool isTerminal = tcgetattr(tty, &saved) == 0;
    if (isTerminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    (void)!write(tty, question.data(), question.size());
    line.clear();
    bool ended = false;
    for (char c;;) {
        const ssize_t n = read(tty, &c, 1);
        if (n <= 0) {
            ended = true;
            break;
        }
        if (c == '\n' || c == '\r')
            break;
        line += c;
    }
    if (isTerminal)
        tcsetattr(tty, TCSAFLUSH, &saved);
    (void)!write(tty, "\n", 1);
    close(tty);
    // Enter alone counts as an answer and gives an empty line with true. Input ending after "abc"
    // gives "abc" and true; ending at once gives false.
    return !(ended && line.empty());
}

bool askPasswordOnceOnTerminal(const std::string& fileName, std::string& password) {
    // A command may open the same file more than once; it is asked for the first time only.
    static std::map<std::string, std::string> typed;
    if (const auto known = typed.find(fileName); known != typed.end()) {
        password = known->second;
        return true;
    }
    if (!readSecretLine("Password for " + fileName + ": ", password))
        return false;
    // Stored only after a successful read, so a cancelled prompt is asked again next time.
    typed[fileName] = password;
    return true;
}

bool askPasswordOnTerminal(const std::string& fileName, std::string& password) {
    std::string line;
    if (!askPasswordOnceOnTerminal(cp936ToUtf8(fileName), line))
        return false;
    // The caller's password is written only on success; a cancelled prompt leaves it untouched.
    password = utf8To936(line);
    return true;
}

std::string newPasswordFor(const std::string& path, const std::optional<std::string>& given) {
    std::string password, again;
    if (given) {
        password = *given;
    } else {
        if (!readSecretLine("New password for " + path + ": ", password))
            throw std::runtime_error(
                "No password for " + path +
                ": type it at the prompt, or give it in TOME_PASSWORD or with --password");
        if (!readSecretLine("Repeat the new password: ", again) || again != password)
            throw std::runtime_error("The two passwords differ; " + path + " is left as it was");
    }
    // Covers a given password as well as a typed one; two matching empty answers get this far.
    if (password.empty())
        throw std::runtime_error("The password is empty; an encrypted file needs one");
    return password;
}

void installTerminalPrompt() {
    tome::SetPasswordPrompt(askPasswordOnTerminal);
}

void prepareDatabase(tome::TTomeDatabase& database, const std::string& path, const Args& args) {
    database.SetDatabaseName("tome:" + path);
    database.SetFileName(path);
    if (const auto given = passwordIfGiven(args))
        database.SetDatabasePassword(utf8To936(*given));
    else
        installTerminalPrompt();
}

}  // namespace tome_cli
