// The program folder: the folder of the executable, with a trailing "/". It holds the
// default-database file, the placeholder document and the hint-word files.
#pragma once

#include <QString>

namespace ui {

class ProgramFolder {
  public:
    static QString path();
    // Replaces the program folder (tests); an empty path goes back to the executable's folder.
    static void setPath(const QString& path);
};

}  // namespace ui
