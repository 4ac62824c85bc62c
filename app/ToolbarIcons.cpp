#include "app/ToolbarIcons.h"

#include <QAction>
#include <QFile>
#include <QToolBar>
#include <QToolButton>

#include "app/MainMenu.h"

namespace {

// Toolbar item names and the standard icon names they show.
struct ButtonIcon {
    const char* button;
    const char* icon;
};
constexpr ButtonIcon kButtonIcons[] = {
    {"sp_save", "document-save"},
    {"ToolButton10", "edit-copy"},
    {"ToolButton16", "edit-paste"},
    {"btnBullets", "format-list-unordered"},
    {"btnNumbering", "format-list-ordered"},
    {"tbFont", "preferences-desktop-font"},
    {"tbAign", "format-justify-left"},
    {"ToolButton7", "format-indent-less"},
    {"ToolButton1", "format-indent-more"},
    {"ToolButton2", "insert-link"},
    {"tbUnDo", "edit-undo"},
    {"tbReDo", "edit-redo"},
    {"tbDabase", "media-playback-start"},
};

void chooseTheme() {
    // Without a desktop (no theme, or only the bare hicolor theme) Tango stands in.
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Tango"));
    QIcon::setFallbackThemeName(QStringLiteral("Tango"));
}

}  // namespace

QIcon TToolbarIcons::icon(const QString& name) {
    const QString own = QStringLiteral(":/icons/%1.svg").arg(name);
    return QIcon::fromTheme(name, QFile::exists(own) ? QIcon(own) : QIcon());
}

void TToolbarIcons::apply(TMainMenu& menus, QToolBar& toolbar) {
    chooseTheme();
    for (const ButtonIcon& b : kButtonIcons) {
        const QString name = QString::fromLatin1(b.button);
        const QIcon picture = icon(QString::fromLatin1(b.icon));
        QAction* action = menus.action(name);
        action->setIcon(picture);
        // Drop-down buttons are buttons of their own beside their action.
        if (auto* button = toolbar.findChild<QToolButton*>(name)) {
            button->setIcon(picture);
            if (button->toolTip().isEmpty())
                button->setToolTip(action->toolTip());
        }
    }
    // The run button keeps its caption beside the picture.
    if (auto* run = toolbar.findChild<QToolButton*>(QStringLiteral("tbDabase")))
        run->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}
