#include "engine/TomeOpenProbe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace tome {

bool IsFileOpenElsewhere(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // An exclusive lock of byte 0 would conflict with any opener's lock; the system
    // reports the conflicting lock instead of taking it.
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    const bool held = fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    close(fd);
    return held;
}

}  // namespace tome
