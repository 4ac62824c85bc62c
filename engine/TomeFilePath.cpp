/*
 * Settles which real file a database path stands for, and copies owner and mode between files.
 * RealDatabasePath takes one of two ways: an existing path is resolved and then checked, a new one
 * has just its folder resolved, found through FolderOf. TakeOwnershipOf stands apart and reports
 * no failure.
 */
#include "engine/TomeFilePath.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/dataset/DatabaseError.h"

namespace tome {

using dataset::DatabaseErrorFmt;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // The root needs its own case: cutting "/a.db" at slash 0 would leave an empty string, while
    // "data/a.db" gives "data".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string RealDatabasePath(const std::string& path, bool mayBeMissing) {
    struct stat st;
    // lstat looks at the link itself, so a dangling link counts as existing and fails at realpath
    // below instead of passing for a new file.
    if (lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT || !mayBeMissing)
            DatabaseErrorFmt("Cannot open file %s: %s", {path, std::strerror(errno)});
        // A new file: the folder is resolved, the name kept.
        const size_t slash = path.find_last_of('/');
        const std::string folder = FolderOf(path);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        char real[PATH_MAX];
        if (!realpath(folder.c_str(), real))
            DatabaseErrorFmt("Cannot create file %s: %s", {path, std::strerror(errno)});
        // The root already ends in a slash, so "/a.db" does not become "//a.db".
        return std::string(real) + (std::strcmp(real, "/") == 0 ? "" : "/") + name;
    }
    char real[PATH_MAX];
    if (!realpath(path.c_str(), real))
        DatabaseErrorFmt("Cannot open file %s: it is a link to a missing file", path);
    // For a link, st still describes the link; the checks below need its target's type and link
    // count.
    if (stat(real, &st) != 0)
        DatabaseErrorFmt("Cannot open file %s: %s", {path, std::strerror(errno)});
    if (!S_ISREG(st.st_mode))
        DatabaseErrorFmt("%s is not a regular file", path);
    if (st.st_nlink > 1)
        DatabaseErrorFmt("%s has %s hard links; it is not rewritten so that they stay the same file",
                         {path, std::to_string(static_cast<unsigned long long>(st.st_nlink))});
    return real;
}

void TakeOwnershipOf(const std::string& file, const std::string& like) {
    struct stat st;
    if (stat(like.c_str(), &st) != 0)
        return;
    // The owner first: changing it may clear set-id bits that the mode then restores.
    if (chown(file.c_str(), st.st_uid, st.st_gid) != 0)
        (void)!chown(file.c_str(), static_cast<uid_t>(-1), st.st_gid);  // the group alone, when ours
    (void)!chmod(file.c_str(), st.st_mode & 07777);
}

}  // namespace tome
