// The user's temporary folder, with a trailing "/" (attachment copies, the picture paste's
// temporary file).
#pragma once

#include <QString>

namespace ui {

class TempFolder {
  public:
    static QString path();
    // Replaces the temporary folder (tests); an empty path goes back to the system's.
    static void setPath(const QString& path);
};

}  // namespace ui
