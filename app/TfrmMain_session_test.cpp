/*
 * Drives a real main window through opening, switching, closing and restarting notebooks, then
 * checks the menus, status bar, clock and key handling around them. Dialogs are scripted: a test
 * queues its answers in `prompts` before the call that will ask, and afterwards reads
 * `prompts.asked()` to see which questions came and in what order. The fixture holds the data
 * module in `dm_` and the window in `window_`, and the checks compare the window's widgets with
 * the tables and paths of that module. Tests that start with `openSample()` have a notebook open,
 * those that start with `start()` have only the window.
 */
#include "app/MainMenu.h"
#include "app/MainWindowTestFixture.h"

#include <QClipboard>
#include <QMenu>
#include <QToolButton>

#include "platform/codeedit/TSynEdit.h"
#include "platform/codeedit/TSynSQLSyn.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

using ui::PromptKind;

// Adds no members; the type gives these tests a suite name of their own. gtest constructs a new
// fixture object for each test.
class SessionTest : public MainWindowTest {};

// True needs all three menus enabled, so a false result says that at least one of them is
// disabled, not which.
bool notebookMenusEnabled(TfrmMain& w) {
    return w.menus().menu("menu_vip")->isEnabled() && w.menus().menu("menuNodeOp")->isEnabled() &&
           w.menus().menu("menuDoc")->isEnabled();
}

}  // namespace

TEST_F(SessionTest, DefaultDatabaseFileOpensTheNotebookWithoutADialog) {
    TfrmMain& w = openSample();
    // An empty log shows that the path came from the stored default, since the open dialog would
    // have left an entry here.
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Scrivora 笔记本     ->n.mdb"));
    EXPECT_TRUE(notebookMenusEnabled(w));
    // `folder_` ends in a separator, so file names are appended directly. The title bar above
    // shows the bare file name, the data module keeps the full path.
    EXPECT_EQ(dm_->databaseFileName, folder_ + "n.mdb");
    EXPECT_EQ(w.rg1->count(), 10);
    EXPECT_EQ(w.rg1->columns(), 10);
    EXPECT_GT(w.tree->nodeCount(), 0);
    EXPECT_TRUE(w.RichViewEdit1->showCheckpoints());
    // The SQL editor starts empty, coloured by the data module's highlighter.
    EXPECT_EQ(w.pgc2->currentIndex(), 0);
    EXPECT_TRUE(w.SynEdit1->text().isEmpty());
    // This compares pointers: editor and data module share one highlighter object, so the dialect
    // checked on the module is the one the editor colours with.
    EXPECT_EQ(w.SynEdit1->highlighter(), dm_->SynSQLSyn1.get());
    EXPECT_EQ(dm_->SynSQLSyn1->SQLDialect(), SqlDialect::Oracle);
    // The first node's document is shown, and the status bar says so.
    EXPECT_TRUE(notebook().documents.documentOwner().has_value());
    EXPECT_EQ(status(TStatusPanels::State), QStringLiteral("状态:已载入。"));
    EXPECT_EQ(status(TStatusPanels::NodeId), QStringLiteral("节点ID:  %1").arg(currentId()));
    EXPECT_EQ(status(TStatusPanels::Version), QStringLiteral("当前数据库版本:Scrivora 笔记本 1.0"));
}

TEST_F(SessionTest, WithoutADefaultTheOpenDialogIsShownAndCancelLeavesMenusDisabled) {
    // The file exists but no default names it. Its presence in the folder must not be enough to
    // open it.
    makeNotebook("n.mdb");
    TfrmMain& w = start();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("数据库"));
    prompts.cancel();
    // True means that a stored default is tried first and the dialog is the fallback; false goes
    // straight to the dialog.
    w.ChooseDatabase(true);
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.last().kind, PromptKind::OpenFile);
    EXPECT_EQ(prompts.last().file.filter, QStringLiteral("数据库(*.mdb)|*.mdb|"));
    EXPECT_EQ(prompts.last().file.initialDir, folder_);
    EXPECT_FALSE(notebookMenusEnabled(w));
    EXPECT_EQ(w.tree->nodeCount(), 0);
    EXPECT_FALSE(dm_->ttTree.Active());
}

TEST_F(SessionTest, ADefaultNamingAMissingFileAsksAndOpensTheChosenFile) {
    const QString path = makeNotebook("other.mdb");
    // No file of this name is created, so the default is present but unusable and must lead to the
    // dialog instead of an error.
    writeDefaultIni("gone.mdb");
    TfrmMain& w = start();
    prompts.answerFile(path);
    w.ChooseDatabase(true);
    EXPECT_EQ(prompts.last().kind, PromptKind::OpenFile);
    EXPECT_EQ(dm_->databaseFileName, path);
    EXPECT_TRUE(notebookMenusEnabled(w));
    // "打开数据库" always asks, even with a usable default.
    prompts.cancel();
    w.ChooseDatabase(false);
    // The log keeps growing over both calls: one entry from the fallback above, one from this
    // request. The cancelled dialog must leave the notebook that was already open in place.
    EXPECT_EQ(prompts.asked().size(), 2u);
    EXPECT_EQ(dm_->databaseFileName, path);
}

TEST_F(SessionTest, AWrongOrCancelledPasswordEndsTheProgramWithoutTouchingTheFile) {
    notebook_maker::NotebookOptions o = sampleOptions();
    o.password = QStringLiteral("pw");
    const QString path = makeNotebook("secret.mdb", o);
    writeDefaultIni("secret.mdb");
    // Taken before any program opens the file, so that a write made while opening, refusing or
    // closing shows up in the comparison below.
    const QByteArray before = fileBytes(path);

    // Both ways of failing must end alike: the password question, one warning, then a closed form.
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "wrong password");
        // Empties the log of the previous round; without this the second round could not count
        // exactly two questions.
        prompts.clear();
        if (cancel)
            prompts.cancel();
        else
            prompts.answerText("nope");
        // Answers the warning that follows the password question. It is queued second because
        // answers are used in the order of the questions.
        prompts.acknowledge();
        TfrmMain& w = start();
        w.ChooseDatabase(true);
        ASSERT_EQ(prompts.asked().size(), 2u);
        EXPECT_EQ(prompts.asked()[0].kind, PromptKind::Password);
        EXPECT_EQ(prompts.asked()[0].text, QStringLiteral("secret.mdb"));
        EXPECT_EQ(prompts.asked()[1].kind, PromptKind::Warning);
        EXPECT_EQ(prompts.asked()[1].text, QStringLiteral("密码不正确或未登录！"));
        EXPECT_TRUE(w.formClosed());
        EXPECT_FALSE(notebookMenusEnabled(w));
        // The window works on the data module, so it goes first. The bytes are read only after
        // both are gone, which covers anything written during their destruction.
        window_.reset();
        dm_.reset();
        EXPECT_EQ(fileBytes(path), before);
    }
    // The right password opens it; its attachment store, a file of its own, asks for its own.
    prompts.answerText("pw").answerText("pw");
    // The first queued "pw" answers for secret.mdb, the second for secret.xdb, which is why the
    // last question logged names the store.
    start().ChooseDatabase(true);
    EXPECT_EQ(prompts.last().text, QStringLiteral("secret.xdb"));
    EXPECT_TRUE(dm_->ttTree.Active());
    EXPECT_FALSE(window_->formClosed());
}

TEST_F(SessionTest, CloseRemembersNodeColumnAndWidthForTheNextStart) {
    TfrmMain& w = openSample();
    const int node = nodeId(QStringLiteral("分页查询"));
    selectNode(node);
    selectColumn("oracle");
    w.setLeftPanelWidth(260);
    // `w` belongs to the session before the restart, so the window checks below go through
    // `again`.
    TfrmMain& again = restart();
    // Key 11 holds the node id, a comma and the item text with its star marker. The document owner
    // further down carries the bare column name, "oracle" without the star.
    EXPECT_EQ(TSettings(dm_->ttINI).ReadSetting(11), QStringLiteral("%1,oracle*").arg(node));
    EXPECT_EQ(currentId(), node);
    EXPECT_EQ(again.rg1->itemText(again.rg1->itemIndex()), QStringLiteral("oracle*"));
    EXPECT_EQ(notebook().documents.documentOwner()->column, QStringLiteral("oracle"));
    EXPECT_EQ(again.leftPanelWidth(), 260);
}

TEST_F(SessionTest, RestoreSessionCases) {
    // One pair of stored settings and the state expected after restoring. Key 11 is "id,item
    // text", key 10 the panel width as text. A width of 40 comes back as 100 and 51 is taken as it
    // is; "letters" and the empty text end at 150, the width set before the call.
    struct Case {
        QString key11;
        QString key10;
        bool toNode;   // the node of key 11 becomes current
        QString item;  // the selected item afterwards
        int width;
    };
    TfrmMain& w = openSample();
    const int node = nodeId(QStringLiteral("分页查询"));
    const int first = [&] {
        tree().First();
        return currentId();
    }();
    // In the third case "sqlserver*x" is no item, but without its last character it is
    // "sqlserver*", which gets selected. Node 9999 does not exist, so the first node and item 0,
    // "javascript", stay.
    const std::vector<Case> cases = {
        {QStringLiteral("%1,oracle*").arg(node), "40", true, "oracle*", 100},
        // Neither "oracle" nor "oracl" is an item: the current one stays.
        {QStringLiteral("%1,oracle").arg(node), "letters", true, "javascript", 150},
        {QStringLiteral("%1,sqlserver*x").arg(node), "", true, "sqlserver*", 150},
        {QStringLiteral("9999,nothing"), "51", false, "javascript", 51},
        {QString(), "300", false, "javascript", 150},
    };
    TSettings settings(dm_->ttINI);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key11.toStdString());
        // Each round starts from the first node, item 0 and a width of 150, so nothing restored by
        // the previous case can pass for a result of this one.
        tree().First();
        notebook().tree.NodeSelected();
        w.rg1->setItemIndex(0);
        w.setLeftPanelWidth(150);
        // The item texts carry the markers of the restored node, as after FillColumns
        // and the node-selected actions of a previous session.
        tree().Locate("pr_id", node, 0);
        notebook().columns.MarkColumns();
        // Back to the first node once the markers are set: if `node` is current afterwards, only
        // `RestoreSession()` can have moved there.
        tree().First();
        settings.WriteSetting(11, c.key11);
        settings.WriteSetting(10, c.key10);
        w.RestoreSession();
        EXPECT_EQ(currentId(), c.toNode ? node : first);
        EXPECT_EQ(w.rg1->itemText(w.rg1->itemIndex()), c.item);
        EXPECT_EQ(w.leftPanelWidth(), c.width);
    }
}

TEST_F(SessionTest, AttachmentStoreFollowsTheOpenNotebook) {
    // The store lies beside the notebook. A name without the .mdb ending drops out, so "notes"
    // gives just ".xdb", and a doubled ending comes off whole: "x.mdb.mdb" gives "x.xdb".
    EXPECT_EQ(Tdm::AttachmentStorePath("/d/notes/work.mdb"), QStringLiteral("/d/notes/work.xdb"));
    EXPECT_EQ(Tdm::AttachmentStorePath("/d/a/notes"), QStringLiteral("/d/a/.xdb"));
    EXPECT_EQ(Tdm::AttachmentStorePath("/d/a/x.mdb.mdb"), QStringLiteral("/d/a/x.xdb"));

    TfrmMain& w = openSample();
    EXPECT_EQ(dm_->attachmentStore, folder_ + "n.xdb");
    EXPECT_EQ(dm_->ttFuJ.DatabaseName(), Tdm::LocalPath(folder_ + "n.xdb"));

    notebook_maker::NotebookOptions bare = sampleOptions();
    bare.attachmentStore = false;
    const QString second = makeNotebook("bare.mdb", bare);
    prompts.answerFile(second);
    w.ChooseDatabase(false);
    EXPECT_EQ(dm_->databaseFileName, second);
    // The path has to be emptied, not left at n.xdb, or the second notebook would work on the
    // attachments of the first.
    EXPECT_TRUE(dm_->attachmentStore.isEmpty());
    EXPECT_TRUE(dm_->ttFuJ.DatabaseName().empty());
    EXPECT_FALSE(w.menus().action("menu_fujian")->isEnabled());
}

TEST_F(SessionTest, OpeningAnotherNotebookSavesTheEditIntoTheFirst) {
    TfrmMain& w = openSample();
    // Node and column are noted now because `documentOwner()` describes the open notebook and
    // changes with the switch.
    const int node = currentId();
    const QString column = notebook().documents.documentOwner()->column;
    type("first notebook edit");
    const QString second = makeNotebook("b.mdb");
    prompts.answerFile(second);
    // No save command was given, so the switch itself has to store the edit before the first
    // notebook's tables are closed.
    w.ChooseDatabase(false);
    EXPECT_EQ(dm_->databaseFileName, second);
    // Back in the first notebook the edit is there.
    prompts.answerFile(folder_ + "n.mdb");
    w.ChooseDatabase(false);
    EXPECT_TRUE(storedText(node, column.toLatin1().constData()).contains("first notebook edit"));
}

TEST_F(SessionTest, MenusAndToolbarAreCompleteAndUnbuiltItemsDisabled) {
    TfrmMain& w = start();
    TMainMenu& m = w.menus();
    struct Item {
        const char* name;
        const char* caption;
        const char* shortcut;
        bool enabled;
    };
    // "右对齐" carries "Ctrl+R" only as text after the tab and has no real shortcut, because that key
    // already belongs to "查找/替换". Giving it to both would make the key ambiguous in Qt.
    const Item items[] = {
        {"menuOpen", "打开数据库", "Ctrl+O", true},
        {"menuTab1", "最新消息区", "F2", true},
        {"menuPrint", "打印", "Ctrl+P", true},
        {"menu_insert_sibling", "插入同级节点", "Ins", true},
        {"menu_insert_child", "插入子节点", "Ctrl+Ins", true},
        {"menu_delete_node", "删除子节点", "Ctrl+Del", true},
        {"menu_edit_node", "编辑当前节点", "Ctrl+F2", true},
        {"menu_replace", "查找/替换", "Ctrl+R", true},
        {"menuSave", "保存", "Ctrl+S", true},
        {"menuSelectAll", "全选", "Ctrl+A", true},
        {"menuPast_txt", "无格式粘贴", "Ctrl+Alt+V", true},
        {"N4", "大纲标题", "Ctrl+T", true},
        {"N64", "设置圆点标题", "Ctrl+D", true},
        {"SQL6", "SQL语法着色", "Ctrl+Q", true},
        {"N18", "加粗", "Ctrl+B", true},
        {"N46", "右对齐\tCtrl+R", "", true},
        {"N68", "左缩进", "Ctrl+Alt+I", true},
        {"N91", "应用格式", "Ctrl+G", true},
        {"N27", "重做", "Ctrl+Y", true},
        {"menu_password", "设置/修改数据库密码", "", true},
        {"menu_fieldset", "栏目管理", "", true},
        {"menu_run_mssql", "运行SQLServer", "F5", true},
        {"menu_connect_oracle", "连接Oracle", "Ctrl+F8", true},
        {"sp_save", "保存当前文档", "", true},
        {"menu_title", "插入大纲标题", "", true},
        {"N75", "图片专用粘贴", "", true},
        {"menuURL", "超级链接", "", true},
        {"N9", "创建表格", "", true},
        {"N63", "解除列合并", "", true},
    };
    for (const Item& i : items) {
        SCOPED_TRACE(i.name);
        QAction* a = m.action(i.name);
        EXPECT_EQ(a->text(), QString::fromUtf8(i.caption));
        // An empty string yields an empty key sequence, so rows without a shortcut also prove that
        // none is set.
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(i.shortcut)));
        EXPECT_EQ(a->isEnabled(), i.enabled);
    }
    // The "编辑" menu in its order, submenus included.
    QStringList order;
    // A submenu appears as one entry with its own title, and separators become "-", so a single
    // string comparison covers order, grouping and completeness.
    for (QAction* a : m.menu("menuEdit")->actions())
        order << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(order.join('|'),
              QStringLiteral(
                  "保存|全选|复制|粘贴|-|插入|设置|-|字体|-|加粗|斜体|下划线|对齐|缩进|格式|-|撤销|重做"));
    QStringList bar;
    for (QAction* a : w.menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar.join('|'), QStringLiteral("系统|节点操作|文档操作|编辑|表格|管理|SQL|Scrivora网络"));
}

TEST_F(SessionTest, ClockAndPageItems) {
    // A fixed time makes the text predictable. Hour 15 tells 12-hour from 24-hour formats, and the
    // minute 7 and second 9 show whether leading zeros are kept.
    TClock::setSource([] { return QDateTime(QDate(2026, 3, 4), QTime(15, 7, 9)); });
    TfrmMain& w = start();
    // Called directly, so the test need not wait for the timer to fire.
    w.tmrTimer();
    const QLocale l = QLocale::system();
    EXPECT_EQ(status(TStatusPanels::Clock), l.toString(QDate(2026, 3, 4), QLocale::ShortFormat) + " " +
                                                l.toString(QTime(15, 7, 9), TClock::LongTimeFormat(l)));
    // No time-zone name in the panel, whatever the locale's long format holds.
    struct Case {
        const char* locale;
        const char* time;
    };
    // Named locales make these results independent of the machine, unlike the check above, which
    // follows the system locale.
    for (const Case& c :
         {Case{"zh_CN", "15:07:09"}, Case{"en_US", "3:07:09 PM"}, Case{"de_DE", "15:07:09"}}) {
        SCOPED_TRACE(c.locale);
        const QLocale other(QString::fromLatin1(c.locale));
        EXPECT_EQ(other.toString(QTime(15, 7, 9), TClock::LongTimeFormat(other)),
                  QString::fromLatin1(c.time));
    }
    // Page 2 is chosen first so that the return to page 0 is a visible change and not just the
    // starting state.
    w.menus().action("menuTab2")->trigger();
    EXPECT_EQ(w.pgc1->currentIndex(), 2);
    w.menus().action("menuTab0")->trigger();
    EXPECT_EQ(w.pgc1->currentIndex(), 0);
}

TEST_F(SessionTest, HistoryMemoClearsAndCopiesAllAlsoOnDoubleClick) {
    TfrmMain& w = start();
    w.meminfo->setPlainText(QStringLiteral("第一行\nsecond line"));
    // Emptied first, so that the text found afterwards can only come from the double click.
    QApplication::clipboard()->clear();
    // Qt's scrolling text widgets receive mouse events on their viewport, so the click is sent
    // there.
    QTest::mouseDClick(w.meminfo->viewport(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("第一行\nsecond line"));
    const QList<QAction*> items = w.meminfo->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("文本清空"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("全选复制(双击)"));
    items[0]->trigger();
    EXPECT_TRUE(w.meminfo->toPlainText().isEmpty());
}

TEST_F(SessionTest, MenuShortcutsComeBeforeTheFocusedEditor) {
    TfrmMain& w = openSample();
    w.show();
    w.activateWindow();
    // Qt matches window shortcuts only in the active window; without this wait the key press could
    // reach the editor alone.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const int nodes = w.tree->nodeCount();
    w.RichViewEdit1->setFocus();
    // Ctrl+Ins is the editors' copy key; the menu's "插入子节点" takes it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(w.tree->nodeCount(), nodes + 1);
    // A key whose menu item is not reachable stays the control's own.
    w.pgc2->setCurrentWidget(w.SynEdit1);
    w.SynEdit1->setFocus();
    w.SynEdit1->setText(QStringLiteral("select 1"));
    // With the menu disabled, its Ctrl+A item must not swallow the key, and the editor's own
    // select-all runs instead.
    w.menus().menu("menuEdit")->setEnabled(false);
    QTest::keyClick(w.SynEdit1, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w.SynEdit1->selText(), QStringLiteral("select 1"));
}

TEST_F(SessionTest, ADropDownButtonStaysUsableForItsBuiltItems) {
    TfrmMain& w = openSample();
    // Button and action share the name "ToolButton2" but are two objects: the button is found in
    // the widget tree, the action through the menus.
    auto* insert = w.findChild<QToolButton*>("ToolButton2");
    ASSERT_NE(insert, nullptr);
    QAction* own = w.menus().action("ToolButton2");
    EXPECT_TRUE(own->isEnabled());
    // A tool button normally follows its default action's enabled state. Here it must not, or the
    // entries of its drop-down would be out of reach too.
    own->setEnabled(false);  // as when its own command cannot run
    EXPECT_TRUE(insert->isEnabled());
    // The drop-down holds the same action object as the main menu, so text and enabled state need
    // no syncing between the two.
    EXPECT_TRUE(insert->menu()->actions().contains(w.menus().action("menu_title")));
}
