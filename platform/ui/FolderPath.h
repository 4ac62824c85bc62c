// A folder path the system finds by itself and tests can replace (program folder,
// temporary folder). Always ends in "/".
#pragma once

#include <QString>

#include <mutex>

namespace ui {

class FolderPath {
  public:
    using Finder = QString (*)();

    explicit FolderPath(Finder find) : find_(find) {}

    QString get() const;
    // Replaces the found folder; an empty path goes back to finding it.
    void set(const QString& path);

    // `path` with a trailing "/" (empty stays empty).
    static QString withSlash(const QString& path);

  private:
    Finder find_;
    mutable std::mutex mutex_;
    QString override_;
};

}  // namespace ui
