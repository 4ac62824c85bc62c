/*
 * Returns the replacement folder if one is set, otherwise asks the finder anew on each call.
 */
#include "platform/ui/FolderPath.h"

namespace ui {

QString FolderPath::get() const {
    {
        std::lock_guard lock(mutex_);
        if (!override_.isEmpty())
            return override_;
    }
    // The lock is already released here, so a slow finder does not hold up set().
    return withSlash(find_());
}

void FolderPath::set(const QString& path) {
    std::lock_guard lock(mutex_);
    override_ = withSlash(path);
}

QString FolderPath::withSlash(const QString& path) {
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

}  // namespace ui
