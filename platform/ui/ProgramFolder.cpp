/*
 * Finds the running executable's folder and lets a FolderPath cache no result but hold a
 * replacement.
 */
#include "platform/ui/ProgramFolder.h"

#include "platform/ui/FolderPath.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace ui {
namespace {

QString executableFolder() {
    std::error_code ec;
    // The link names the running binary whatever the working directory is; if it cannot be read,
    // path() is empty.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return QString();
    return QFileInfo(QFile::decodeName(exe.c_str())).absolutePath();
}

FolderPath& folder() {
    // Created on first use, so static initialisers elsewhere can already ask for the path.
    static FolderPath f(&executableFolder);
    return f;
}

}  // namespace

QString ProgramFolder::path() {
    return folder().get();
}

void ProgramFolder::setPath(const QString& path) {
    folder().set(path);
}

}  // namespace ui
