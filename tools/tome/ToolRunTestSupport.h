// Runs the tome program from the tool's tests and collects what it printed.
#pragma once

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

}  // namespace tome_cli::test
