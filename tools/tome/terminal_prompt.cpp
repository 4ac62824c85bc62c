#include "terminal_prompt.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "args.h"
#include "cmd_support.h"
#include "engine/TomeDatabase.h"
#include "engine/TomePasswordPrompt.h"

namespace tome_cli {

bool askPasswordOnTerminal(const std::string& fileName, std::string& password) {
    const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0)
        return false;
    const std::string question = "Password for " + cp936ToUtf8(fileName) + ": ";
    (void)!write(tty, question.data(), question.size());
    termios saved{};
    const bool isTerminal = tcgetattr(tty, &saved) == 0;
    if (isTerminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    std::string line;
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
    if (ended && line.empty())
        return false;
    password = utf8To936(line);
    return true;
}

void installTerminalPrompt() {
    tome::SetPasswordPrompt(askPasswordOnTerminal);
}

void prepareDatabase(tome::TTomeDatabase& database, const std::string& path, const Args& args) {
    database.SetDatabaseName("tome:" + path);
    database.SetFileName(path);
    if (args.value("password") || std::getenv("TOME_PASSWORD"))
        database.SetDatabasePassword(utf8To936(givenPassword(args)));
    else
        installTerminalPrompt();
}

}  // namespace tome_cli
