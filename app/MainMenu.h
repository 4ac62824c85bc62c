// The main menu and the editing toolbar with their drop-down menus: every item with its
// caption, shortcut and place. Items are found by their names; an item whose command is
// not wired stays disabled.
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;
class QWidget;

class TMainMenu : public QObject {
    Q_OBJECT
  public:
    // Builds the menu bar into `bar` and the toolbar into `toolbar`.
    TMainMenu(QMenuBar* bar, QToolBar* toolbar, QWidget* window);

    // The item or button named `name`; raises std::out_of_range for unknown names.
    QAction* action(const QString& name) const;
    QMenu* menu(const QString& name) const;
    bool has(const QString& name) const { return actions_.contains(name); }
    QStringList actionNames() const { return actions_.keys(); }

    // Connects an item to its handler and enables it.
    void wire(const QString& name, const std::function<void()>& handler);
    bool isWired(const QString& name) const { return wired_.contains(name); }

    QComboBox* cmbFont = nullptr;
    QComboBox* cmbFontSize = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QAction* add(QMenu* menu, const QString& name, const QString& caption, const QString& shortcut = {});
    QMenu* addMenu(QMenu* parent, const QString& name, const QString& caption);
    QMenu* addBarMenu(QMenuBar* bar, const QString& name, const QString& caption);
    QMenu* registerMenu(QMenu* menu, const QString& name);
    void buildSystemMenus(QMenuBar* bar);
    void buildEditMenu(QMenuBar* bar);
    void buildOtherMenus(QMenuBar* bar);
    void buildToolbar(QToolBar* toolbar);
    void buildToolbarMenus();
    QAction* button(QToolBar* toolbar, const QString& name, const QString& hint, QMenu* dropDown = nullptr,
                    bool menuOnly = false);

    QWidget* window_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QSet<QString> wired_;
};
