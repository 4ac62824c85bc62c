#include "platform/ui/TempFolder.h"

#include "platform/ui/FolderPath.h"

#include <QDir>

namespace ui {
namespace {

// $TMPDIR, or /tmp when that is not set.
QString systemTemp() {
    return QDir::tempPath();
}

FolderPath& folder() {
    static FolderPath f(&systemTemp);
    return f;
}

}  // namespace

QString TempFolder::path() {
    return folder().get();
}

void TempFolder::setPath(const QString& path) {
    folder().set(path);
}

}  // namespace ui
