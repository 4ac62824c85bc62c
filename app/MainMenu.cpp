/*
 * Builds the menu bar, the toolbar and its drop-downs, and decides whether a pressed key goes to a
 * menu item or to the focused control. Items and toolbar buttons are registered by name in one
 * table and start disabled, apart from the buttons that only open a menu; wire() later connects a
 * handler and enables the item. That enabled state drives the rest: eventFilter() claims a key
 * only for an item that can be chosen from the menu bar, and a button with a drop-down follows
 * both its own action and the drop-down's items.
 */
#include "app/MainMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <stdexcept>

// buildToolbarMenus() must run before buildToolbar(), which looks the drop-downs up with
// menus_[...]: QHash answers a missing name with a null menu, and the button would silently lose
// its drop-down. The filter sits on qApp, so the QApplication has to exist by now, and events of
// other windows pass through it too.
TMainMenu::TMainMenu(QMenuBar* bar, QToolBar* toolbar, QWidget* window) : QObject(window), window_(window) {
    buildSystemMenus(bar);
    buildEditMenu(bar);
    buildOtherMenus(bar);
    buildToolbarMenus();
    buildToolbar(toolbar);
    qApp->installEventFilter(this);
}

namespace {

// Whether the item can be chosen now: it is enabled, and so is every menu on the way to
// it from the menu bar.
bool reachable(const QAction* a) {
    if (!a->isEnabled() || !a->isVisible())
        return false;
    // The walk climbs from the action to the menu holding it, then on from that menu's own action.
    // SQL6 is held by N51, N51's action by menuEdit, and menuEdit's by the bar, so the result is
    // true if all are enabled and visible. menu_sql_font has the same keys, but its menu popFont
    // hangs on a tool button, which is neither a menu nor a menu bar, so the result is false.
    for (QObject* owner : a->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(owner)) {
            if (menu->isEnabled() && reachable(menu->menuAction()))
                return true;
        } else if (qobject_cast<QMenuBar*>(owner)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool TMainMenu::eventFilter(QObject* watched, QEvent* event) {
    // The menu's shortcuts come before the focused control's own use of a key (the
    // editors take Ctrl+Ins as copy, for instance): a control of this window is not
    // offered a key that a reachable menu item has.
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != window_)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    // Two actions can carry the same keys and the hash has no fixed order, so a match that is not
    // reachable must not end the search. as_const keeps the loop from detaching the hash.
    for (const QAction* a : std::as_const(actions_)) {
        if (!a->shortcut().isEmpty() && a->shortcut().matches(pressed) == QKeySequence::ExactMatch &&
            reachable(a)) {
            // Qt asks with ShortcutOverride whether the focused control wants the key. Returning
            // true hides the question from the control, and ignoring the event leaves the key to
            // the shortcuts. Ctrl+Ins in an editor thus triggers menu_insert_child once that is
            // wired; while it is disabled, the editor is asked as usual.
            event->ignore();
            return true;
        }
    }
    return false;
}

QAction* TMainMenu::action(const QString& name) const {
    QAction* a = actions_.value(name);
    if (!a)
        throw std::out_of_range("no menu item " + name.toStdString());
    return a;
}

QMenu* TMainMenu::menu(const QString& name) const {
    QMenu* m = menus_.value(name);
    if (!m)
        throw std::out_of_range("no menu " + name.toStdString());
    return m;
}

// An unknown name throws in action() before anything is connected. The handler is copied into the
// lambda, and window_ as context ends the connection when the window is destroyed. Calls add up:
// wiring one name twice runs both handlers on each trigger.
void TMainMenu::wire(const QString& name, const std::function<void()>& handler) {
    QAction* a = action(name);
    connect(a, &QAction::triggered, window_, [handler] { handler(); });
    a->setEnabled(true);
    wired_.insert(name);
}

// The action belongs to window_, not to the menu, which may be null for a toolbar button. Menus
// and toolbar share actions_, so a name has to be unique across both: a second insert replaces the
// first entry, and action() can no longer find the earlier item.
QAction* TMainMenu::add(QMenu* menu, const QString& name, const QString& caption, const QString& shortcut) {
    auto* a = new QAction(caption, window_);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(QKeySequence(shortcut));
    a->setEnabled(false);
    if (menu)
        menu->addAction(a);
    actions_.insert(name, a);
    return a;
}

// With a parent this makes a submenu; without one, a free-standing drop-down owned by window_ that
// a toolbar button shows. Unlike the items, menus start enabled.
QMenu* TMainMenu::addMenu(QMenu* parent, const QString& name, const QString& caption) {
    return registerMenu(parent ? parent->addMenu(caption) : new QMenu(caption, window_), name);
}

QMenu* TMainMenu::addBarMenu(QMenuBar* bar, const QString& name, const QString& caption) {
    return registerMenu(bar->addMenu(caption), name);
}

QMenu* TMainMenu::registerMenu(QMenu* menu, const QString& name) {
    menu->setObjectName(name);
    menus_.insert(name, menu);
    return menu;
}

void TMainMenu::buildSystemMenus(QMenuBar* bar) {
    QMenu* sys = addBarMenu(bar, "menuSystem", QStringLiteral("系统"));
    add(sys, "menuOpen", QStringLiteral("打开数据库"), "Ctrl+O");
    QMenu* tabs = addMenu(sys, "menuTabs", QStringLiteral("栏目选择"));
    add(tabs, "menuTab0", QStringLiteral("文件操作区"), "F1");
    add(tabs, "menuTab1", QStringLiteral("最新消息区"), "F2");
    add(tabs, "menuTab2", QStringLiteral("聊天室"), "F3");
    add(sys, "menuWhy", QStringLiteral("为什么要用本软件"));
    add(sys, "menuPrint", QStringLiteral("打印"), "Ctrl+P");
    add(sys, "menuSysInfo", QStringLiteral("查看系统信息"));
    add(sys, "menuVersion", QStringLiteral("查看当前版本"));
    sys->addSeparator();
    add(sys, "menuExit", QStringLiteral("退出"));

    QMenu* node = addBarMenu(bar, "menuNodeOp", QStringLiteral("节点操作"));
    add(node, "menu_expand_all", QStringLiteral("全部展开"));
    add(node, "menu_collapse_all", QStringLiteral("全部收缩"));
    add(node, "menu_node_top", QStringLiteral("节点升到顶层"));
    add(node, "menu_node_up", QStringLiteral("节点升到上层"));
    node->addSeparator();
    // Ins, Ctrl+Ins and Ctrl+Del are editing keys of text controls as well; in the main window
    // eventFilter() gives them to these items only while the items are enabled.
    add(node, "menu_insert_sibling", QStringLiteral("插入同级节点"), "Ins");
    add(node, "menu_insert_child", QStringLiteral("插入子节点"), "Ctrl+Ins");
    add(node, "menu_delete_node", QStringLiteral("删除子节点"), "Ctrl+Del");
    add(node, "menu_edit_node", QStringLiteral("编辑当前节点"), "Ctrl+F2");

    QMenu* doc = addBarMenu(bar, "menuDoc", QStringLiteral("文档操作"));
    add(doc, "menu_export_word", QStringLiteral("导出Word文档"));
    add(doc, "menu_export_doc", QStringLiteral("导出当前文档"));
    add(doc, "menu_import_doc", QStringLiteral("导入单个文档"));
    doc->addSeparator();
    add(doc, "menu_export_all", QStringLiteral("导出所有文档"));
    add(doc, "menu_import_all", QStringLiteral("导入所有文档"));
    doc->addSeparator();
    add(doc, "menu_find", QStringLiteral("查找"), "Ctrl+F");
    add(doc, "menu_replace", QStringLiteral("查找/替换"), "Ctrl+R");
}

void TMainMenu::buildEditMenu(QMenuBar* bar) {
    QMenu* edit = addBarMenu(bar, "menuEdit", QStringLiteral("编辑"));
    add(edit, "menuSave", QStringLiteral("保存"), "Ctrl+S");
    add(edit, "menuSelectAll", QStringLiteral("全选"), "Ctrl+A");
    add(edit, "N14", QStringLiteral("复制"));
    QMenu* paste = addMenu(edit, "N78", QStringLiteral("粘贴"));
    add(paste, "N20", QStringLiteral("粘贴"));
    add(paste, "menuPast_txt", QStringLiteral("无格式粘贴"), "Ctrl+Alt+V");
    add(paste, "menuPast_pic", QStringLiteral("粘贴图片(带压缩功能)"), "Ctrl+Alt+X");
    edit->addSeparator();
    QMenu* insert = addMenu(edit, "N76", QStringLiteral("插入"));
    add(insert, "menuInsertPic", QStringLiteral("图片"));
    add(insert, "menu_split", QStringLiteral("分隔符"));
    add(insert, "menuURL", QStringLiteral("超级链接"));
    add(insert, "N4", QStringLiteral("大纲标题"), "Ctrl+T");
    QMenu* set = addMenu(edit, "N77", QStringLiteral("设置"));
    add(set, "N64", QStringLiteral("设置圆点标题"), "Ctrl+D");
    add(set, "N65", QStringLiteral("设置数字标题"), "Ctrl+N");
    edit->addSeparator();
    QMenu* font = addMenu(edit, "N51", QStringLiteral("字体"));
    add(font, "N38", QStringLiteral("字体设置"));
    add(font, "menuFontBgColor", QStringLiteral("字体背景颜色"));
    // Ctrl+Q, Ctrl+H and Ctrl+G appear again in popFont; the entries in this menu are the ones
    // that own the keys window-wide.
    add(font, "SQL6", QStringLiteral("SQL语法着色"), "Ctrl+Q");
    edit->addSeparator();
    add(edit, "N18", QStringLiteral("加粗"), "Ctrl+B");
    add(edit, "N33", QStringLiteral("斜体"), "Ctrl+I");
    add(edit, "N34", QStringLiteral("下划线"), "Ctrl+U");
    QMenu* align = addMenu(edit, "N54", QStringLiteral("对齐"));
    add(align, "N45", QStringLiteral("左对齐"), "Ctrl+L");
    add(align, "N50", QStringLiteral("居中对齐"), "Ctrl+E");
    // Ctrl+R belongs to "查找/替换", which comes first in menu order; shown here only.
    add(align, "N46", QStringLiteral("右对齐") + QStringLiteral("\tCtrl+R"));
    add(align, "N79", QStringLiteral("两端对齐"));
    QMenu* indent = addMenu(edit, "N67", QStringLiteral("缩进"));
    add(indent, "N68", QStringLiteral("左缩进"), "Ctrl+Alt+I");
    add(indent, "N69", QStringLiteral("右缩进"), "Ctrl+Alt+U");
    QMenu* format = addMenu(edit, "N89", QStringLiteral("格式"));
    add(format, "N90", QStringLiteral("获取格式"), "Ctrl+H");
    add(format, "N91", QStringLiteral("应用格式"), "Ctrl+G");
    edit->addSeparator();
    add(edit, "N26", QStringLiteral("撤销"), "Ctrl+Z");
    add(edit, "N27", QStringLiteral("重做"), "Ctrl+Y");
}

void TMainMenu::buildOtherMenus(QMenuBar* bar) {
    QMenu* table = addBarMenu(bar, "menuTable", QStringLiteral("表格"));
    add(table, "N9", QStringLiteral("创建表格"));
    table->addSeparator();
    // In spite of its name this is an item, so action() finds it and menu() throws for it.
    add(table, "main_menu_table", QStringLiteral("插入行(在上面)"));
    add(table, "N41", QStringLiteral("插入行(在下面)"));
    add(table, "N42", QStringLiteral("插入列(在左边)"));
    add(table, "N43", QStringLiteral("插入列(在右边)"));
    table->addSeparator();
    add(table, "N47", QStringLiteral("删除当前行"));
    add(table, "N59", QStringLiteral("删除当前列"));
    table->addSeparator();
    add(table, "N23", QStringLiteral("单元格合并"));
    add(table, "N62", QStringLiteral("解除行合并"));
    add(table, "N63", QStringLiteral("解除列合并"));

    QMenu* vip = addBarMenu(bar, "menu_vip", QStringLiteral("管理"));
    add(vip, "menu_password", QStringLiteral("设置/修改数据库密码"));
    add(vip, "menu_compact", QStringLiteral("压缩和修复数据库"));
    add(vip, "menu_default_db", QStringLiteral("设置当前数据库为默认数据库"));
    vip->addSeparator();
    add(vip, "menu_fieldset", QStringLiteral("栏目管理"));
    vip->addSeparator();
    add(vip, "menu_fujian", QStringLiteral("导入附件"));
    add(vip, "menu_fuj_manage", QStringLiteral("附件管理"));

    QMenu* sql = addBarMenu(bar, "menuSQL", QStringLiteral("SQL"));
    // The toolbar's popServers repeats F4, F5 and F8 as plain caption text, so a key changed here
    // has to be changed there too.
    add(sql, "menu_run_mysql", QStringLiteral("运行MySQL"), "F4");
    add(sql, "menu_run_mssql", QStringLiteral("运行SQLServer"), "F5");
    add(sql, "menu_run_oracle", QStringLiteral("运行Oracle SQL"), "F8");
    sql->addSeparator();
    add(sql, "menu_connect_mysql", QStringLiteral("连接Mysql"), "Ctrl+F4");
    add(sql, "menu_connect_mssql", QStringLiteral("连接SQLServer"), "Ctrl+F5");
    add(sql, "menu_connect_oracle", QStringLiteral("连接Oracle"), "Ctrl+F8");
    sql->addSeparator();
    add(sql, "Word1", QStringLiteral("自定义提示单词"));

    QMenu* web = addBarMenu(bar, "menuWeb", QStringLiteral("Scrivora网络"));
    add(web, "menu_text_chat", QStringLiteral("文字版聊天室"));
    add(web, "menu_flash_chat", QStringLiteral("Flash版聊天室"));
    web->addSeparator();
    add(web, "menu_forum", QStringLiteral("访问 Scrivora 论坛"));
    web->addSeparator();
    add(web, "menu_news", QStringLiteral("更新最新消息"));
}

void TMainMenu::buildToolbarMenus() {
    // Shortcuts of the drop-down items belong to the main menu; here they are shown and
    // only act while the drop-down is open.
    auto local = [](QAction* a) {
        // Two actions with the same window-wide keys are ambiguous to Qt, which then triggers
        // neither; the narrower context keeps the main menu's key working.
        a->setShortcutContext(Qt::WidgetShortcut);
        return a;
    };
    QMenu* paste = addMenu(nullptr, "popPaste", QString());
    add(paste, "N13", QStringLiteral("粘贴"));
    add(paste, "N71", QStringLiteral("纯文本粘贴"));
    add(paste, "N75", QStringLiteral("图片专用粘贴"))
        ->setToolTip(QStringLiteral("压缩再粘贴图片，能有效减少文件大小"));
    // QMenu hides its items' tool tips unless told otherwise.
    paste->setToolTipsVisible(true);

    QMenu* font = addMenu(nullptr, "popFont", QString());
    add(font, "tbnFontInfo", QStringLiteral("系统字体"));
    font->addSeparator();
    add(font, "tbBold", QStringLiteral("粗体"));
    add(font, "tbItalic", QStringLiteral("斜体"));
    add(font, "tbUnderline", QStringLiteral("下划线"));
    font->addSeparator();
    add(font, "N84", QStringLiteral("字体颜色"));
    add(font, "N85", QStringLiteral("字体背景颜色"));
    font->addSeparator();
    local(add(font, "menu_sql_font", QStringLiteral("SQL语法着色"), "Ctrl+Q"));
    font->addSeparator();
    local(add(font, "menu_get_font_style", QStringLiteral("获取格式"), "Ctrl+H"));
    local(add(font, "menu_apply_font", QStringLiteral("应用格式"), "Ctrl+G"));

    QMenu* align = addMenu(nullptr, "popAlign", QString());
    add(align, "tbLeft", QStringLiteral("左对齐"));
    add(align, "tbCenter", QStringLiteral("居中对齐"));
    add(align, "tbright", QStringLiteral("右对齐"));
    add(align, "tbJust", QStringLiteral("两端对齐"));

    QMenu* insert = addMenu(nullptr, "popInsert", QString());
    add(insert, "menu_title", QStringLiteral("插入大纲标题"));
    add(insert, "menu_url", QStringLiteral("插入超级链接"));
    add(insert, "N82", QStringLiteral("插入分隔符"));
    insert->addSeparator();
    add(insert, "N80", QStringLiteral("插入图片"));
    add(insert, "menu_fu_jian", QStringLiteral("插入附件"));
}

// Returns the action, not the widget. A plain button comes from toolbar->addAction() and follows
// its action by itself; one with a drop-down is built by hand and takes its state from the follow
// lambda. With menuOnly the whole button opens the menu, so its action is enabled at once without
// wire(); otherwise the button is split into a command part and an arrow.
QAction* TMainMenu::button(QToolBar* toolbar, const QString& name, const QString& hint, QMenu* dropDown,
                           bool menuOnly) {
    QAction* a = add(nullptr, name, hint);
    a->setToolTip(hint);
    if (!dropDown) {
        toolbar->addAction(a);
    } else {
        auto* b = new QToolButton(toolbar);
        b->setMenu(dropDown);
        b->setPopupMode(menuOnly ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setText(a->text());
        toolbar->addWidget(b);
        if (menuOnly)
            a->setEnabled(true);
        // The button's own part runs its command; its drop-down stays usable while any of
        // its items is, even when the button's own command is not.
        connect(b, &QToolButton::clicked, a, [a] {
            if (a->isEnabled())
                a->trigger();
        });
        // ToolButton16 starts with its own action and all three items of popPaste disabled, so the
        // button is off. Wiring N13 alone turns it on, though a click on the command part still
        // does nothing until ToolButton16 is wired. Separators are enabled actions, so without the
        // isSeparator() test the one in popInsert would keep its button on from the start.
        auto follow = [a, b, dropDown] {
            bool enabled = a->isEnabled();
            for (const QAction* item : dropDown->actions())
                enabled = enabled || (item->isEnabled() && !item->isSeparator());
            b->setEnabled(enabled);
        };
        connect(a, &QAction::enabledChanged, b, follow);
        // Connects only the items present now, so a drop-down has to be filled before it is passed
        // to button().
        for (QAction* item : dropDown->actions())
            connect(item, &QAction::enabledChanged, b, follow);
        follow();
    }
    return a;
}

void TMainMenu::buildToolbar(QToolBar* toolbar) {
    toolbar->setObjectName("tbEditBar");
    toolbar->setAccessibleName(QStringLiteral("编辑工具栏"));
    button(toolbar, "sp_save", QStringLiteral("保存当前文档"));
    button(toolbar, "ToolButton10", QStringLiteral("复制"));
    button(toolbar, "ToolButton16", QStringLiteral("粘贴"), menus_["popPaste"]);
    toolbar->addSeparator();
    QAction* bullets = button(toolbar, "btnBullets", QStringLiteral("圆点列表"));
    QAction* numbering = button(toolbar, "btnNumbering", QStringLiteral("数字列表"));
    // One group in which at most one is down and both may be up.
    auto* group = new QActionGroup(this);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* a : {bullets, numbering}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    // The two boxes are widgets, not actions, so action() and wire() do not know them; they start
    // disabled and have to be enabled directly.
    cmbFont = new QComboBox(toolbar);
    cmbFont->setObjectName("cmbFont");
    cmbFont->setMaxVisibleItems(20);
    cmbFont->setEnabled(false);
    toolbar->addWidget(cmbFont);
    cmbFontSize = new QComboBox(toolbar);
    cmbFontSize->setObjectName("cmbFontSize");
    // The list only suggests sizes: an editable box also takes one that is not in it, such as 13.
    cmbFontSize->setEditable(true);
    cmbFontSize->setMaxVisibleItems(15);
    for (const char* size :
         {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"})
        cmbFontSize->addItem(QString::fromLatin1(size));
    cmbFontSize->setEnabled(false);
    toolbar->addWidget(cmbFontSize);
    button(toolbar, "tbFont", QStringLiteral("字体"), menus_["popFont"], true);
    button(toolbar, "tbAign", QStringLiteral("左对齐"), menus_["popAlign"], true);
    button(toolbar, "ToolButton7", QStringLiteral("左缩进"));
    button(toolbar, "ToolButton1", QStringLiteral("右缩进"));
    button(toolbar, "ToolButton2", QStringLiteral("插入超级链接"), menus_["popInsert"]);
    toolbar->addSeparator();
    button(toolbar, "tbUnDo", QStringLiteral("撤销"));
    button(toolbar, "tbReDo", QStringLiteral("重做"));
    // A menu draws the text after a tab in its shortcut column without making it a shortcut.
    QMenu* servers = addMenu(nullptr, "popServers", QString());
    // The run keys belong to the SQL menu; these show them.
    add(servers, "Mysql1", QStringLiteral("Mysql\tF4"));
    add(servers, "SQLServer1", QStringLiteral("SQLServer\tF5"));
    add(servers, "Oracle1", QStringLiteral("Oracle\tF8"));
    button(toolbar, "tbDabase", QStringLiteral("运行"), servers)->setText(QStringLiteral("运行"));
    // Qt's own overflow button, shown when the window is too narrow for every item, gets a
    // name a screen reader can say.
    if (auto* more = toolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("更多工具按钮"));
}
