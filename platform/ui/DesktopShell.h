// The desktop's default applications, reached through QDesktopServices.
#pragma once

#include "platform/ui/Shell.h"

#include <QUrl>

namespace ui {

class DesktopShell : public Shell {
  public:
    bool open(const QString& target) override;

    // The address `target` stands for: an address with a scheme as it is, an existing or
    // absolute path as a local file, anything else ("www.example.com") as typed into a
    // browser. Invalid for empty text.
    static QUrl urlFor(const QString& target);
};

}  // namespace ui
