// The last step of a command-line tool: standard output is flushed and closed, and a
// write that failed on the way (a full disk, a closed pipe) turns the exit status into a
// failure with the system's reason, so that a cut-short output never passes for a whole one.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace scrivora_tools {

inline int FinishOutput(const char* tool, int status) {
    errno = 0;
    bool failed = std::ferror(stdout) != 0;
    int reason = errno;
    if (std::fflush(stdout) != 0) {
        failed = true;
        reason = errno;
    }
    if (std::fclose(stdout) != 0 && !failed) {
        failed = true;
        reason = errno;
    }
    if (!failed)
        return status;
    std::fprintf(stderr, "%s: cannot write the output: %s\n", tool, std::strerror(reason ? reason : EIO));
    return 1;
}

// True once a write to standard output failed; long outputs stop early on it.
inline bool OutputFailed() {
    return std::ferror(stdout) != 0;
}

}  // namespace scrivora_tools
