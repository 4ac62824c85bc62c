// The SQL workbench of the main window: the run commands (F4 MySQL, F5 SQL Server, F8
// Oracle), the run sequence over the connections, the result tabs "结果" n under the
// editors with the history memo first, the results area's menu popData (exports, clear,
// copy all), the SQL editor's rich Ctrl+C / Ctrl+X, and Esc to cancel a running
// statement while the window stays responsive.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include "platform/sqlaccess/SqlKind.h"
#include "sqlbench/SqlConnections.h"

class QMenu;
class QTabWidget;
class QWidget;
class TSynEdit;
class THistoryMemo;
class TRichViewEdit;
class TSettings;
class TStatusPanels;
class Tdm;
class TResultTab;
namespace sqlaccess {
class TSqlResultDataSet;
}

struct TSqlWorkbenchWidgets {
    Tdm* dm = nullptr;
    TSettings* settings = nullptr;
    QWidget* window = nullptr;
    QTabWidget* pgc2 = nullptr;  // page 0 notes, page 1 the SQL editor
    TRichViewEdit* notes = nullptr;
    TSynEdit* SynEdit1 = nullptr;
    QTabWidget* pgcData = nullptr;
    THistoryMemo* meminfo = nullptr;
    TStatusPanels* status = nullptr;
    std::function<int()> resultsHeight;
    std::function<void(int)> setResultsHeight;
    // The window's "全选".
    std::function<void()> selectAll;
};

class TSqlWorkbench : public QObject {
    Q_OBJECT
  public:
    static constexpr const char* kOpenQuestion = "是否打开生成的文件？";

    explicit TSqlWorkbench(const TSqlWorkbenchWidgets& widgets);
    ~TSqlWorkbench() override;

    TSqlConnections connections;

    // The run sequence for one kind; errors opening a connection reach the caller.
    void Run(sqlaccess::SqlKind kind);
    bool Busy() const { return busy_; }
    // Esc: stops the statement running now.
    void CancelRun();

    // Result tabs (pages 1 to n of pgcData).
    int ResultCount() const;
    TResultTab* ResultTab(int index) const;  // 0-based among the result tabs
    void RetitleTabs();

    // popData's commands; `source` is the control the menu or the double-click was on.
    void sql_copyClick(QWidget* source);
    void ExportExcel(QWidget* source);
    void ExportSql(QWidget* source);
    void SaveHistory();
    QMenu* popData() const { return popData_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QString statementText();
    void runLoop(sqlaccess::SqlKind kind);
    void clearResults();
    void addResultTab(std::unique_ptr<sqlaccess::TSqlResultDataSet> result);
    void buildPopData();
    void showPopData(QWidget* source, const QPoint& globalPos);
    void wireSqlEditorCopy();
    TResultTab* resultTabOf(QWidget* source) const;
    void askToOpen(const QString& fileName);

    TSqlWorkbenchWidgets w_;
    QMenu* popData_ = nullptr;
    QPointer<QWidget> popSource_;
    bool busy_ = false;
    sqlaccess::SqlKind runningKind_ = sqlaccess::skNone;
};
