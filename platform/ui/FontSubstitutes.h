// The Windows font names documents and settings use (宋体, Courier New, Arial, MS Sans
// Serif) mapped to fonts installed here, so that a text in 宋体 is drawn in a real Chinese
// serif font while it keeps the name it was given.
#pragma once

#include <QStringList>

namespace ui {

class FontSubstitutes {
  public:
    // Registers the mapping with Qt's font matching; once per process is enough.
    static void install();
    // The mapped names, for font lists that should offer them.
    static QStringList names();
};

}  // namespace ui
