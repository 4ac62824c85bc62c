/*
 * Runs the SQL text of the current editor page and shows the outcome in pgcData, where page 0 is
 * the history and the pages after it are results. Run() prepares the connection, and the hooks set
 * in runLoop() pass log entries, datasets and the running statement to the widgets. busy_ and
 * runningKind_ mark a run in progress and tell Escape which connection to cancel. The history and
 * the result grids share one context menu, with popSource_ naming the widget it was opened on.
 */
#include "sqlbench/SqlWorkbench.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>

#include "datamodule/HistoryMemo.h"
#include "datamodule/StatusPanels.h"
#include "datamodule/Tdm.h"
#include "platform/codeedit/TSynEdit.h"
#include "platform/codeedit/TSynExporterRTF.h"
#include "platform/codeedit/TSynSQLSyn.h"
#include "platform/dbgrid/ResultGrid.h"
#include "platform/richedit/RichViewEdit.h"
#include "platform/sqlaccess/SqlConnection.h"
#include "sqlbench/ResultTab.h"
#include "sqlbench/StatementLoop.h"

using namespace sqlaccess;

TSqlWorkbench::TSqlWorkbench(const TSqlWorkbenchWidgets& widgets)
    : connections(*widgets.dm, *widgets.settings, widgets.window), w_(widgets) {
    for (SqlKind kind : {skMySql, skSqlServer, skOracle})
        connections.connection(kind).SetResponsive(true);
    connections.CloseAllConnections();
    buildPopData();
    wireSqlEditorCopy();
    connect(w_.pgcData, &QTabWidget::currentChanged, this, [this] { RetitleTabs(); });
    w_.meminfo->setAccessibleName(QStringLiteral("历史信息"));
    w_.meminfo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w_.meminfo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { showPopData(w_.meminfo, w_.meminfo->mapToGlobal(pos)); });
}

TSqlWorkbench::~TSqlWorkbench() {
    // The result pages sit in pgcData and their callbacks capture this, so they must go before the
    // workbench does.
    clearResults();
}

// --- run sequence

void TSqlWorkbench::Run(SqlKind kind) {
    // Escape can be seen during a run only if events are handled meanwhile, and such an event
    // could also start another run; that one is dropped.
    if (busy_)
        return;
    busy_ = true;
    runningKind_ = kind;
    // Installed on the application, so Escape is caught whichever widget has the focus.
    qApp->installEventFilter(this);
    // The destructor resets the state on every way out, also when opening a connection throws;
    // otherwise busy_ would stay set and block later runs.
    struct Done {
        TSqlWorkbench* self;
        ~Done() {
            qApp->removeEventFilter(self);
            self->busy_ = false;
            self->runningKind_ = skNone;
        }
    } done{this};

    // Reopens the connection of the previous run, which may be of another kind: Oracle after MySQL
    // first reopens MySQL, then logs on to Oracle.
    connections.ReopenLastConnection();
    clearResults();
    if (kind == skOracle)
        connections.EnsureOracleSession();
    else
        connections.EnsureAdoConnection(kind);
    // When the connection stayed closed no statement runs, and with the old results cleared the
    // history page is shown below.
    if (connections.connection(kind).Connected())
        runLoop(kind);
    connections.RememberConnection(kind);
    if (w_.resultsHeight() == 0)
        w_.setResultsHeight(200);
    w_.pgcData->setCurrentIndex(ResultCount() > 0 ? 1 : 0);
    // currentChanged is not emitted when the index stays the same, so the captions are set here as
    // well.
    RetitleTabs();
}

QString TSqlWorkbench::statementText() {
    auto selection = [this] {
        return w_.pgc2->currentIndex() == 1 ? w_.SynEdit1->selText() : w_.notes->selectedText();
    };
    QString text = selection();
    // With nothing selected the whole text is selected and read again, and it stays selected on
    // screen. The result is still empty when the editor is empty or selectAll is not set.
    if (text.isEmpty()) {
        if (w_.selectAll)
            w_.selectAll();
        text = selection();
    }
    return text;
}

void TSqlWorkbench::runLoop(SqlKind kind) {
    TStatementLoopHooks hooks;
    hooks.log = [this](const QString& entry) { w_.meminfo->appendPlainText(entry); };
    hooks.addResult = [this](std::unique_ptr<TSqlResultDataSet> result) { addResultTab(std::move(result)); };
    // An empty statement clears the panel. simplified() folds line breaks into spaces before the
    // cut to 80 characters, so the text stays on one line.
    hooks.running = [this](const QString& statement) {
        if (w_.status)
            w_.status->setPanelText(TStatusPanels::State,
                                    statement.isEmpty()
                                        ? QString()
                                        : QStringLiteral("正在执行：") + statement.simplified().left(80));
    };
    RunStatementLoop(connections.connection(kind), kind, statementText(), hooks);
    // Reached only when the loop returns normally; after an exception the previous kind remains
    // the one to reopen.
    connections.lastSqlKind = kind;
}

void TSqlWorkbench::CancelRun() {
    if (busy_ && runningKind_ != skNone)
        connections.connection(runningKind_).Cancel();
}

bool TSqlWorkbench::eventFilter(QObject* watched, QEvent* event) {
    if (busy_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        CancelRun();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// --- result tabs

int TSqlWorkbench::ResultCount() const {
    // The history page is not counted.
    return w_.pgcData->count() - 1;
}

// Result 0 is page 1. An index out of range gives nullptr.
TResultTab* TSqlWorkbench::ResultTab(int index) const {
    return dynamic_cast<TResultTab*>(w_.pgcData->widget(index + 1));
}

void TSqlWorkbench::clearResults() {
    // Goes from the last page down, so removing one does not shift those still to come.
    // removeTab() does not delete the page, hence the delete.
    for (int i = w_.pgcData->count() - 1; i >= 1; --i) {
        QWidget* page = w_.pgcData->widget(i);
        w_.pgcData->removeTab(i);
        delete page;
    }
}

void TSqlWorkbench::addResultTab(std::unique_ptr<TSqlResultDataSet> result) {
    auto* tab = new TResultTab(std::move(result));
    tab->OnDoubleClick = [this, tab] { sql_copyClick(tab->grid()); };
    tab->grid()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tab->grid(), &QWidget::customContextMenuRequested, this, [this, tab](const QPoint& pos) {
        // A scroll area reports this position relative to its viewport; mapping it through the
        // grid would misplace the menu by the header's height.
        showPopData(tab->grid(), tab->grid()->viewport()->mapToGlobal(pos));
    });
    // The count before adding is the new page's index: with the history alone it is 1, giving
    // "结果1", the number RetitleTabs() gives too.
    const int before = w_.pgcData->count();
    tab->grid()->setAccessibleName(QStringLiteral("结果%1").arg(before));
    w_.pgcData->addTab(tab, QStringLiteral("结果%1").arg(before));
}

void TSqlWorkbench::RetitleTabs() {
    for (int i = 0; i < w_.pgcData->count(); ++i) {
        QString caption = i == 0 ? QStringLiteral("历史信息") : QStringLiteral("结果%1").arg(i);
        if (i == w_.pgcData->currentIndex())
            caption += QStringLiteral("▲");
        w_.pgcData->setTabText(i, caption);
    }
}

// --- popData and copying

void TSqlWorkbench::buildPopData() {
    popData_ = new QMenu(w_.pgcData);
    popData_->setObjectName(QStringLiteral("popData"));
    popData_->addAction(QStringLiteral("导出为Excel…"), this, [this] { ExportExcel(popSource_); });
    popData_->addAction(QStringLiteral("导出为SQL..."), this, [this] { ExportSql(popSource_); });
    QAction* clear = popData_->addAction(QStringLiteral("文本清空"), this, [this] { w_.meminfo->clear(); });
    clear->setObjectName(QStringLiteral("sql_clear"));
    QAction* copy =
        popData_->addAction(QStringLiteral("全选复制(双击)"), this, [this] { sql_copyClick(popSource_); });
    copy->setObjectName(QStringLiteral("sql_copy"));
    // Decided each time the menu opens, since clearing concerns only the history page.
    connect(popData_, &QMenu::aboutToShow, this,
            [this, clear] { clear->setEnabled(w_.pgcData->currentIndex() == 0); });
}

void TSqlWorkbench::showPopData(QWidget* source, const QPoint& globalPos) {
    // Must be set before the menu opens, as the actions read it when they are triggered.
    popSource_ = source;
    popData_->popup(globalPos);
}

TResultTab* TSqlWorkbench::resultTabOf(QWidget* source) const {
    for (int i = 0; i < ResultCount(); ++i)
        if (ResultTab(i)->grid() == source)
            return ResultTab(i);
    return nullptr;
}

// A source that is no result grid, such as the history itself, copies the history.
void TSqlWorkbench::sql_copyClick(QWidget* source) {
    if (TResultTab* tab = resultTabOf(source))
        tab->copyAll();
    else
        w_.meminfo->copyAll();
}

// Ctrl+C and Ctrl+X of the SQL editor act on key release: the selection goes to the
// clipboard as plain text and as rich text coloured by the highlighter; X then deletes it.
void TSqlWorkbench::wireSqlEditorCopy() {
    TSynEdit* editor = w_.SynEdit1;
    // The built-in keystrokes would act on key press; Ctrl+X would then have deleted the selection
    // before the release handler reads it.
    editor->removeKeystroke(QKeySequence(Qt::CTRL | Qt::Key_C));
    editor->removeKeystroke(QKeySequence(Qt::CTRL | Qt::Key_X));
    editor->OnKeyUp = [this, editor](QKeyEvent* e) {
        // Ctrl must still be held, with no other modifier, when the letter is released.
        if (e->modifiers() != Qt::ControlModifier || (e->key() != Qt::Key_C && e->key() != Qt::Key_X))
            return false;
        const QString text = editor->selText();
        // An empty selection counts as handled and leaves the clipboard as it was.
        if (text.isEmpty())
            return true;
        TSynExporterRTF& exporter = *w_.dm->SynExporterRTF1;
        const QByteArray rtf = exporter.exportAll(text.split(QLatin1Char('\n')));
        auto* data = new QMimeData;
        data->setText(text);
        // Programs differ in which of the two RTF type names they look for.
        data->setData(QStringLiteral("text/rtf"), rtf);
        data->setData(QStringLiteral("application/rtf"), rtf);
        // The clipboard takes ownership of data.
        QApplication::clipboard()->setMimeData(data);
        if (e->key() == Qt::Key_X)
            editor->setSelText(QString());
        return true;
    };
}
