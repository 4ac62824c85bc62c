// Runs the tome program from the tool's tests and collects what it printed.
#pragma once

#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tome_cli::test {

struct ToolRun {
    int status;
    std::string out, err;
};

inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs `program` with `args` on a terminal of its own and types each of `answers` (and
// Enter) once the program's next question, a text ending in ": ", has appeared. Returns
// everything the terminal showed; `status` is the exit status.
inline ToolRun RunOnTerminal(const std::string& program, const std::vector<std::string>& args,
                             const std::vector<std::string>& answers) {
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    ToolRun r{-1, "", ""};
    size_t answered = 0;
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0)
            break;
        char buf[512];
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0)
            break;
        r.out.append(buf, static_cast<size_t>(n));
        const bool asking = r.out.size() >= 2 && r.out.compare(r.out.size() - 2, 2, ": ") == 0;
        if (asking && answered < answers.size()) {
            const std::string line = answers[answered++] + "\r";
            (void)!write(master, line.data(), line.size());
        }
    }
    close(master);
    int rc = 0;
    waitpid(child, &rc, 0);
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return r;
}

#ifdef TOME_EXECUTABLE
// Runs tome with `args` and `input` on standard input, without a terminal (setsid), so
// that no password prompt can ask. With `outputPath` standard output goes to that file.
inline ToolRun RunTome(const std::vector<std::string>& args, const std::string& input = "",
                       const std::string& outputPath = "") {
    char in[] = "/tmp/tome_test_in_XXXXXX";
    char err[] = "/tmp/tome_test_err_XXXXXX";
    close(mkstemp(in));
    close(mkstemp(err));
    std::ofstream(in, std::ios::binary) << input;
    std::string cmd = "setsid -w " + ShellQuote(TOME_EXECUTABLE);
    for (const auto& a : args)
        cmd += " " + ShellQuote(a);
    cmd += " <" + ShellQuote(in) + " 2>" + ShellQuote(err);
    if (!outputPath.empty())
        cmd += " >" + ShellQuote(outputPath);
    ToolRun r;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        r.out.append(buf, n);
    const int rc = pclose(p);
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.err = ReadFile(err);
    unlink(in);
    unlink(err);
    return r;
}

inline ToolRun RunTomeOnTerminal(const std::vector<std::string>& args,
                                 const std::vector<std::string>& answers) {
    return RunOnTerminal(TOME_EXECUTABLE, args, answers);
}
#endif

}  // namespace tome_cli::test
