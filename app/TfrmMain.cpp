/*
 * Builds the main window's controls, creates the feature objects over them and connects menu items
 * to those objects. The constructor fixes the order: controls and menus first, then the notebook,
 * maintenance, editing, attachments, exchange, web and SQL parts, with the wiring after them
 * because it binds references to finished objects. Features receive the controls through structs
 * of pointers and call back into the window through lambdas stored in the same structs. The first
 * show event queues the choice of a database. Closing goes through closeEvent, which refuses while
 * a statement runs or when FormClose reports that the user stays.
 */
#include "app/TfrmMain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/MainMenu.h"
#include "app/ToolbarIcons.h"
#include "attachments/AttachmentBox.h"
#include "datamodule/Clock.h"
#include "datamodule/HistoryMemo.h"
#include "datamodule/Settings.h"
#include "datamodule/StatusPanels.h"
#include "datamodule/Tdm.h"
#include "editing/Editing.h"
#include "exchange/BulkExchange.h"
#include "exchange/SingleExchange.h"
#include "maintenance/Maintenance.h"
#include "notebook/ColumnGroup.h"
#include "notebook/DocumentIO.h"
#include "notebook/Notebook.h"
#include "notebook/TfrmFieldSet.h"
#include "platform/codeedit/TSynEdit.h"
#include "platform/dbtree/DBTreeView.h"
#include "platform/richedit/RichViewEdit.h"
#include "sqlbench/SqlWorkbench.h"
#include "web/ProductInfo.h"
#include "web/WebPanes.h"

// settings_ is made ahead of the body because the feature objects below take a pointer or
// reference to it. Both dm_ and the highlighter taken from it are only borrowed, so the data
// module has to outlive the window.
TfrmMain::TfrmMain(Tdm& dm, QWidget* parent)
    : QMainWindow(parent), dm_(dm), settings_(std::make_unique<TSettings>(dm.ttINI)) {
    setWindowTitle(QStringLiteral("数据库"));
    // The controls have to exist before anything else here: TMainMenu takes tbEditBar, buildPopups
    // hangs its menu on RichViewEdit1, and the widget structs copy the pointers as they are at
    // that moment.
    buildLayout();
    menus_ = new TMainMenu(menuBar(), tbEditBar, this);
    TToolbarIcons::apply(*menus_, *tbEditBar);
    buildPopups();

    TNotebookWidgets w;
    w.dm = &dm_;
    w.settings = settings_.get();
    w.tree = tree;
    w.rg1 = rg1;
    w.editor = RichViewEdit1;
    w.lstPoint = lstPoint;
    w.status = stat1;
    w.meminfo = meminfo;
    // Opens the history only when the results area is hidden. If the area already stands at, say,
    // 120, it keeps that height and the page it shows.
    w.showHistory = [this] {
        if (resultsHeight_ > 0)
            return;
        setResultsHeight(200);
        pgcData->setCurrentWidget(meminfo);
    };
    notebook_ = std::make_unique<TNotebook>(w);
    // Maintenance gets no controls of its own: its text lines go to the history memo and its
    // height requests through setResultsHeight, so resultsHeight_ stays in step.
    maintenance_ = std::make_unique<TMaintenance>(
        dm_, *settings_, [this](const QString& line) { meminfo->appendPlainText(line); },
        [this](int height) { setResultsHeight(height); }, this);
    TEditingWidgets e;
    e.dm = &dm_;
    e.settings = settings_.get();
    e.window = this;
    e.editor = RichViewEdit1;
    e.sqlEditor = SynEdit1;
    e.pgc2 = pgc2;
    e.pgcData = pgcData;
    e.meminfo = meminfo;
    e.status = stat1;
    e.cmbFont = menus_->cmbFont;
    e.cmbFontSize = menus_->cmbFontSize;
    e.btnBullets = menus_->action("btnBullets");
    e.btnNumbering = menus_->action("btnNumbering");
    editing_ = std::make_unique<TEditing>(e);
    // Comes after notebook_ is made, since the attachment and exchange callbacks bind to its
    // documents object.
    buildFeatures();
    buildWeb();
    TSqlWorkbenchWidgets sw;
    sw.dm = &dm_;
    sw.settings = settings_.get();
    sw.window = this;
    sw.pgc2 = pgc2;
    sw.notes = RichViewEdit1;
    sw.SynEdit1 = SynEdit1;
    sw.pgcData = pgcData;
    sw.meminfo = meminfo;
    sw.status = stat1;
    // A callback rather than a copied number, so the workbench reads the height that holds at the
    // time of the call.
    sw.resultsHeight = [this] { return resultsHeight_; };
    sw.setResultsHeight = [this](int height) { setResultsHeight(height); };
    // Page 1 of pgc2 is the SQL editor and is selected whether or not it has the focus. On the
    // notes page the text is selected only when the editor has the focus, otherwise nothing
    // happens.
    sw.selectAll = [this] {
        if (pgc2->currentIndex() == 1)
            SynEdit1->selectAll();
        else if (RichViewEdit1->hasFocus())
            RichViewEdit1->selectAll();
    };
    workbench_ = std::make_unique<TSqlWorkbench>(sw);
    OnRestart = [this] { restartProgram(); };
    // The handlers keep references to objects held by the unique_ptr members. Replacing one of
    // those objects later would leave its menu items calling a destroyed object, so wire again
    // after any such change.
    wireMenus();
    wireEditing();
    wireWeb();
    wireSqlColouring();

    // Window creation: SQL editor set up, first pages, notebook menus off until a
    // database is open, results area hidden, Unicode text styles.
    pgc1->setCurrentIndex(0);
    pgc2->setCurrentIndex(0);
    setNotebookMenusEnabled(false);
    setResultsHeight(0);
    for (TRVTextStyle& style : RichViewEdit1->rvStyle().textStyles)
        style.unicode = true;

    tmr = new QTimer(this);
    tmr->setInterval(1000);
    connect(tmr, &QTimer::timeout, this, &TfrmMain::tmrTimer);
    tmr->start();
    // The first tick is made by hand, otherwise the clock panel would stay empty for the first
    // second.
    tmrTimer();
}

// This body runs before the members are destroyed, and the child widgets go later still, in the
// QWidget base. The feature objects can therefore still reach their controls while they are torn
// down.
TfrmMain::~TfrmMain() {
    // The tree and the notebook handlers go before the data module's tables.
    tree->setDataSource(nullptr);
    // Released here so that the workbench is gone before ttFuJ is closed, instead of at its turn
    // among the members.
    workbench_.reset();
    dm_.ttFuJ.Close();
}

// The attachment box and the exchange commands over this window's controls and the
// notebook's document operations.
void TfrmMain::buildFeatures() {
    // The lambdas below capture docs by reference, which binds them to the object inside notebook_
    // and not to this local name. They stay valid after the function returns, for as long as
    // notebook_ lives.
    TDocuments& docs = notebook_->documents;
    TAttachmentWidgets a;
    a.dm = &dm_;
    a.settings = settings_.get();
    a.gb_fuj = gb_fuj;
    a.splitter = leftSplit_;
    // Asks rg1 at each call, so the box follows the column item selected at that time.
    a.currentColumn = [this] { return TColumnGroup::ColumnNameOf(rg1->itemText(rg1->itemIndex())); };
    attachments_ = std::make_unique<TAttachmentBox>(a);
    // Set once attachments_ exists, because the callback dereferences it without a test.
    docs.OnRefreshAttachments = [this](const QString& column) {
        attachments_->RefreshAttachmentList(column);
    };

    TExchangeWidgets x;
    x.dm = &dm_;
    x.settings = settings_.get();
    x.editor = RichViewEdit1;
    x.pb1 = pb1;
    x.status = stat1;
    x.meminfo = meminfo;
    // Gives the column names in the order of the items in rg1; an empty group gives an empty list.
    x.shownColumns = [this] {
        QStringList names;
        for (int i = 0; i < rg1->count(); ++i)
            names << TColumnGroup::ColumnNameOf(rg1->itemText(i));
        return names;
    };
    x.shownDocument = [this](const QString& column) {
        return TDocumentIO::ShownNative(*RichViewEdit1, dm_.ttTree, column);
    };
    x.storeDocuments = [this](const std::vector<std::pair<QString, QByteArray>>& documents,
                              const std::function<void(const QString&, const QString&)>& refused) {
        return TDocumentIO::StoreNatives(*RichViewEdit1, dm_.ttTree, documents, *settings_, refused);
    };
    x.finishTitleEdit = [this] { tree->finishTitleEdit(); };
    x.saveIfModified = [&docs] { return docs.SaveIfModified(); };
    x.clearOwner = [&docs] { docs.clearOwner(); };
    x.showColumnDocument = [&docs] { docs.ShowColumnDocument(); };
    x.nodeSelected = [this] { notebook_->tree.NodeSelected(); };
    x.setModified = [&docs] { docs.EditorChanged(); };
    x.focusTreeThenEditor = [&docs] { docs.FocusTreeThenEditor(); };
    // With no current node the result is an empty string, so callers need no check of the index.
    x.selectedNodeText = [this] {
        return tree->currentIndex().isValid() ? tree->currentIndex().data().toString() : QString();
    };
    bulk_ = std::make_unique<TBulkExchange>(x);
    single_ = std::make_unique<TSingleExchange>(x);
}

void TfrmMain::buildLayout() {
    pgc1 = new QTabWidget(this);
    tb1 = new QWidget;
    tb_new = new QWidget;
    tbroom = new QWidget;
    // The order of these three tabs gives the page numbers 0 to 2 that selectPage and the menuTab
    // items use. Inserting a tab in between would shift them.
    pgc1->addTab(tb1, QStringLiteral("文档操作区(F1)"));
    pgc1->addTab(tb_new, QStringLiteral("最新消息(F2)"));
    pgc1->addTab(tbroom, QStringLiteral("聊天室(F3)"));
    setCentralWidget(pgc1);

    split_ = new QSplitter(Qt::Horizontal, tb1);
    split_->addWidget(buildLeftPanel());
    split_->addWidget(buildRightSide());
    // Only the right side has a stretch factor, so when the window grows the extra width goes
    // there and the left panel keeps its own.
    split_->setStretchFactor(1, 1);
    // A drag of the divider is the panel's width, also while another page is shown.
    connect(split_, &QSplitter::splitterMoved, this, [this] { panelWidth_ = split_->sizes().value(0); });
    stat1 = new TStatusPanels(tb1);
    auto* layout = new QVBoxLayout(tb1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split_, 1);
    layout->addWidget(stat1);
    // The splitter has no final size yet, so this mainly records the width in panelWidth_;
    // showEvent applies it again once the window is laid out.
    setLeftPanelWidth(150);
}

QWidget* TfrmMain::buildLeftPanel() {
    pnl10 = new QWidget;
    tree = new dbtree::TDBTreeView(pnl10);
    tree->setObjectName("tree");
    tree->setNodeIcons(style()->standardIcon(QStyle::SP_DirClosedIcon),
                       style()->standardIcon(QStyle::SP_DirOpenIcon),
                       style()->standardIcon(QStyle::SP_FileIcon));
    lstPoint = new QListWidget(pnl10);
    lstPoint->setObjectName("lstPoint");
    lstPoint->setFixedHeight(160);
    gb_fuj = new QGroupBox(QStringLiteral("附件"), pnl10);
    gb_fuj->setObjectName("gb_fuj");
    pb1 = new QProgressBar(pnl10);
    pb1->hide();
    // The attachment box sits under the tree and the outline, with a splitter above it.
    auto* upper = new QWidget;
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->addWidget(tree, 1);
    upperLayout->addWidget(lstPoint);
    leftSplit_ = new QSplitter(Qt::Vertical, pnl10);
    leftSplit_->addWidget(upper);
    leftSplit_->addWidget(gb_fuj);
    // The tree and outline take the extra height, and a drag cannot collapse them to nothing. The
    // attachment box keeps the splitter's default and can be collapsed.
    leftSplit_->setStretchFactor(0, 1);
    leftSplit_->setCollapsible(0, false);
    auto* layout = new QVBoxLayout(pnl10);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(leftSplit_, 1);
    layout->addWidget(pb1);
    return pnl10;
}

QWidget* TfrmMain::buildRightSide() {
    auto* right = new QWidget;
    rg1 = new TColumnGroup(right);
    tbEditBar = new QToolBar(right);
    pgc2 = new QTabWidget(right);
    RichViewEdit1 = new TRichViewEdit;
    RichViewEdit1->setObjectName("RichViewEdit1");
    SynEdit1 = new TSynEdit;
    SynEdit1->setObjectName("SynEdit1");
    SynEdit1->setAccessibleName(QStringLiteral("我的SQL"));
    // The highlighter still belongs to the data module; the editor is handed only the raw pointer.
    SynEdit1->setHighlighter(dm_.SynSQLSyn1.get());
    // The tab order matters: the workbench's selectAll callback takes index 1 to be the SQL
    // editor.
    pgc2->addTab(RichViewEdit1, QStringLiteral("我的笔记"));
    pgc2->addTab(SynEdit1, QStringLiteral("我的SQL"));
    pgcData = new QTabWidget(right);
    meminfo = new THistoryMemo;
    pgcData->addTab(meminfo, QStringLiteral("历史信息"));
    auto* layout = new QVBoxLayout(right);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rg1);
    layout->addWidget(tbEditBar);
    // pgc2 takes all spare height, while pgcData below it has the fixed height that
    // setResultsHeight gives it.
    layout->addWidget(pgc2, 1);
    layout->addWidget(pgcData);
    return right;
}

void TfrmMain::buildPopups() {
    // The editor's own menu (the history memo brings its own).
    RichViewEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* popEdit = new QMenu(RichViewEdit1);
    popEdit->setObjectName("popEdit");
    popEdit->addAction(QStringLiteral("显示信息"), this, [this] { setResultsHeight(200); });
    popEdit->addAction(QStringLiteral("隐藏信息"), this, [this] { setResultsHeight(0); });
    popEdit->addAction(QStringLiteral("为什么要用本软件"))->setObjectName("N15");
    // popEdit is the context object of the connection, so the handler disappears with the menu.
    // The position arrives in the editor's coordinates and is mapped to the screen for popup.
    connect(RichViewEdit1, &QWidget::customContextMenuRequested, popEdit,
            [this, popEdit](const QPoint& pos) { popEdit->popup(RichViewEdit1->mapToGlobal(pos)); });
}

void TfrmMain::wireMenus() {
    TMainMenu& m = *menus_;
    TNotebook& n = *notebook_;
    // Passing false skips the default database, so the menu item asks with the file dialog even
    // when a default is set.
    m.wire("menuOpen", [this] { ChooseDatabase(false); });
    // menuTab0 to menuTab2 show pages 0 to 2. The index is captured by value because i is gone
    // when the item is clicked.
    for (int i = 0; i < 3; ++i)
        m.wire(QStringLiteral("menuTab%1").arg(i), [this, i] { selectPage(i); });
    m.wire("menuExit", [this] { close(); });

    m.wire("menu_expand_all", [&n] { n.tree.ExpandAll(); });
    m.wire("menu_collapse_all", [&n] { n.tree.CollapseAll(); });
    m.wire("menu_node_top", [&n] { n.tree.MoveToTop(); });
    m.wire("menu_node_up", [&n] { n.tree.MoveUp(); });
    m.wire("menu_insert_sibling", [&n] { n.tree.InsertSibling(); });
    m.wire("menu_insert_child", [&n] { n.tree.InsertChild(); });
    m.wire("menu_delete_node", [&n] { n.tree.DeleteNode(); });
    m.wire("menu_edit_node", [&n] { n.tree.EditNode(); });

    m.wire("menuSave", [&n] { n.documents.SaveCurrentDocument(); });
    m.wire("sp_save", [&n] { n.documents.SaveCurrentDocument(); });
    m.wire("N4", [&n] { n.InsertHeading(); });
    m.wire("menu_title", [&n] { n.InsertHeading(); });

    m.wire("menu_password", [this] { maintenance_->ChangePassword(); });
    m.wire("menu_compact", [this] { maintenance_->Compact(true); });
    m.wire("menu_default_db", [this] { maintenance_->SetDefaultDatabase(); });
    m.wire("menu_fieldset", [this] { showFieldSet(); });

    TAttachmentBox& a = *attachments_;
    m.wire("menu_fujian", [&a] { a.Import(); });
    m.wire("menu_fu_jian", [&a] { a.Import(); });
    m.wire("menu_fuj_manage", [&a] { a.ShowManager(); });

    m.wire("menu_export_all", [this] { bulk_->ExportAll(); });
    m.wire("menu_import_all", [this] { bulk_->ImportAll(); });
    m.wire("menu_export_doc", [this] { single_->ExportDocument(); });
    m.wire("menu_import_doc", [this] { single_->ImportDocument(); });
    m.wire("menu_export_word", [this] { single_->ExportWord(); });
    TSqlWorkbench& sql = *workbench_;
    // Each entry pairs several item names with one server kind, so Oracle1 and tbDabase both run
    // as skOracle. The init capture copies kind into the handler; a reference to it would dangle
    // once the loop has moved on.
    for (const auto& [names, kind] :
         {std::pair{QStringList{"menu_run_mysql", "Mysql1"}, sqlaccess::skMySql},
          std::pair{QStringList{"menu_run_mssql", "SQLServer1"}, sqlaccess::skSqlServer},
          std::pair{QStringList{"menu_run_oracle", "Oracle1", "tbDabase"}, sqlaccess::skOracle}})
        for (const QString& name : names)
            m.wire(name, [&sql, kind = kind] { sql.Run(kind); });
    m.wire("menu_connect_mysql", [&sql] { sql.connections.EditAdoConnection(sqlaccess::skMySql); });
    m.wire("menu_connect_mssql", [&sql] { sql.connections.EditAdoConnection(sqlaccess::skSqlServer); });
    m.wire("menu_connect_oracle", [&sql] { sql.connections.ConnectOracle(); });
}

// The dialog gets the two actions as callbacks. OnRestart is looked up when the callback runs, so
// a function assigned after construction is the one called.
void TfrmMain::showFieldSet() {
    TfrmFieldSet form(
        dm_, [this] { maintenance_->Compact(false); }, [this] { OnRestart(); }, this);
    form.exec();
}

void TfrmMain::restartProgram() {
    // The window closes first: the user may choose to stay on the shown document.
    if (!close())
        return;
    // Reached only after close() succeeded, so FormClose has already stored the session before the
    // new process starts. If a statement is running, closeEvent refuses and no second process is
    // started.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    QCoreApplication::quit();
}

// Called with false at construction and with true as one of the last steps of a successful
// OpenNotebook, so these menus cannot act on tables that were never opened.
void TfrmMain::setNotebookMenusEnabled(bool enabled) {
    for (const char* name : {"menu_vip", "menuNodeOp", "menuDoc"})
        menus_->menu(QString::fromLatin1(name))->setEnabled(enabled);
}

// The one place that changes resultsHeight_, which the callbacks test to see whether the area is
// shown. A negative height counts as 0, and 0 hides the tabs altogether.
void TfrmMain::setResultsHeight(int height) {
    resultsHeight_ = std::max(0, height);
    pgcData->setFixedHeight(resultsHeight_);
    pgcData->setVisible(resultsHeight_ > 0);
}

// With a splitter 1000 wide, a width of 150 gives the sizes 150 and 850. Before layout the
// splitter may be narrower than the panel, and the lower bound of 1 keeps the second size
// positive.
void TfrmMain::setLeftPanelWidth(int width) {
    panelWidth_ = width;
    split_->setSizes({width, std::max(1, split_->width() - width)});
}

// The panel's own width once the window is laid out on screen; before that the width set.
int TfrmMain::leftPanelWidth() const {
    // isVisible is also false while another page of pgc1 covers the panel. The stored width
    // answers then, so FormClose remembers a sensible value whichever page is shown.
    return pnl10->isVisible() ? pnl10->width() : panelWidth_;
}

void TfrmMain::selectPage(int index) {
    web_->selectPage(index);
}

void TfrmMain::tmrTimer() {
    const QDateTime now = TClock::now();
    const QLocale locale = QLocale::system();
    stat1->setPanelText(TStatusPanels::Clock,
                        locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                            locale.toString(now.time(), TClock::LongTimeFormat(locale)));
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Qt sends a show event each time the window is shown again after being hidden; the flag keeps
    // the database choice to the first one.
    if (shown_)
        return;
    shown_ = true;
    // Once laid out on screen the splitter takes the panel width set so far.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Runs from the event loop after showEvent has returned. The width goes first because
            // opening a notebook may replace it with the one remembered there.
            setLeftPanelWidth(panelWidth_);
            ChooseDatabase(true);
        },
        Qt::QueuedConnection);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // A statement still running is stopped first; the window closes once it has ended.
    if (workbench_->Busy()) {
        // FormClose is not reached on this path, so no settings are written and no connections are
        // dropped while the statement is still running.
        workbench_->CancelRun();
        event->ignore();
        return;
    }
    if (!FormClose()) {
        event->ignore();
        return;
    }
    event->accept();
}
