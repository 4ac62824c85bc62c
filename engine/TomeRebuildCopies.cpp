/*
 * Names the copies a rebuild writes and clears away those left by processes that are gone. The
 * process id and the inode in the name tie the two halves together: the pattern writes them, and
 * the removal reads them back and accepts a name only if both fit.
 */
#include "engine/TomeRebuildCopies.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/TomeFilePath.h"

namespace tome {

namespace {

// "TDB<pid>-<inode>-" of copies of the file with inode `inode`.
std::string prefixOf(unsigned long long inode, long pid) {
    return "TDB" + std::to_string(pid) + "-" + std::to_string(inode) + "-";
}

}  // namespace

std::string RebuildCopyPattern(const std::string& path) {
    struct stat st;
    const unsigned long long inode = stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    return FolderOf(path) + "/" + prefixOf(inode, static_cast<long>(getpid())) + "XXXXXX";
}

int RemoveStaleRebuildCopies(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return 0;
    const std::string folder = FolderOf(path);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return 0;
    const std::string inode = "-" + std::to_string(static_cast<unsigned long long>(st.st_ino)) + "-";
    int removed = 0;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        long pid = 0;
        int used = 0;
        // %n stores how many characters the number took, so the inode text is compared right
        // behind it: for "TDB4711-" used is 4. The length test leaves room for exactly the six
        // characters mkstemp fills in.
        if (name.compare(0, 3, "TDB") != 0 || std::sscanf(name.c_str() + 3, "%ld%n", &pid, &used) != 1 ||
            pid <= 0 || name.compare(3 + used, inode.size(), inode) != 0 ||
            name.size() != 3 + used + inode.size() + 6)
            continue;
        // Signal 0 delivers nothing and just probes the process; errno is looked at only after
        // kill has failed.
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;  // its writer still runs (or belongs to someone we may not signal)
        struct stat copy;
        const std::string full = folder + "/" + name;
        // lstat does not follow links, so a symbolic link with a fitting name is left alone.
        if (lstat(full.c_str(), &copy) == 0 && S_ISREG(copy.st_mode) && unlink(full.c_str()) == 0)
            ++removed;
    }
    closedir(dir);
    return removed;
}

}  // namespace tome
