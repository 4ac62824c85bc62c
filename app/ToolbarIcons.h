// The editing toolbar's pictures: every button and drop-down shows an icon of the
// desktop's freedesktop icon theme (Tango when the desktop names none), or one of the
// program's own pictures for names the theme lacks, and its caption as tool tip.
#pragma once

#include <QIcon>
#include <QString>

class TMainMenu;
class QToolBar;

class TToolbarIcons {
  public:
    // Gives each of the toolbar's buttons its icon.
    static void apply(TMainMenu& menus, QToolBar& toolbar);
    // The theme's icon of a standard name, else the program's own picture of that name.
    static QIcon icon(const QString& name);
};
