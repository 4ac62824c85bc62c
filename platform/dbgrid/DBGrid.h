// A data-aware grid over a data source: one row per record, columns configured by field
// name (title, width, read-only shown greyed, check boxes for boolean fields), the current
// row kept in step with the dataset's current record both ways.
//
// Editing: a cell editor opening puts the record into edit state (through the data
// source, so its automatic edit setting applies); the value is written into the field
// when the editor closes, Tab moves to the next cell, and moving to another row posts
// the record (the dataset's own rule). Escape outside an editor cancels the record's
// changes. Insert adds a record before the current one, Down on the last row appends
// one; both go through the dataset, so a BeforeInsert handler that raises stops them and
// no row appears. Ctrl+Delete deletes the current record after the grid's question.
//
// Errors: the commands below raise the dataset's errors to their caller; errors met while
// handling a key, a click or an editor go to the error handler (see ViewErrors.h).
//
// A read-only grid (result grids) edits nothing and lets several rows be selected;
// selectedRowsText and copyToClipboard give its rows as tab-separated text, CSV and RTF.
#pragma once

#include <QTableView>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dataset/DataSource.h"
#include "platform/dbgrid/DBGridColumn.h"
#include "platform/dbgrid/DBGridModel.h"
#include "platform/dbtree/ViewErrors.h"

namespace dbview {
class TFieldEditorDelegate;
class TViewDataLink;
}  // namespace dbview

namespace dbgrid {

class TDBGrid : public QTableView {
    Q_OBJECT
  public:
    // The grid's own question before a record is deleted.
    static constexpr const char* kDeleteQuestion = "删除当前记录吗？";

    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    void setDataSource(dataset::TDataSource* source);
    dataset::TDataSource* dataSource() const;
    // The columns shown; none: every visible field, titled by its display label.
    void setColumns(std::vector<TColumn> columns);
    const std::vector<TColumn>& columns() const { return columns_; }
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }
    void setErrorHandler(dbview::TViewErrorHandler handler) { errorHandler_ = std::move(handler); }
    // Answers the delete question; without one the question goes to ui::Prompts.
    std::function<bool()> OnConfirmDelete;

    using QTableView::edit;  // edit(index): open the editor of a cell
    TDBGridModel* gridModel() const { return model_; }
    // Row of the dataset's current record (the inserted one while inserting); -1 none.
    int currentRecordRow() const;
    // Reads every record again.
    void reload();

    // --- commands; errors of the dataset propagate
    void insertRecord();  // before the current record
    void appendRecord();
    // Deletes the current record, after the question when `ask`; false when not done.
    bool deleteCurrentRecord(bool ask = true);

    // --- copying (rows in view order; all rows when none is selected)
    std::vector<int> selectedRows() const;
    QString rowsText(const std::vector<int>& rows) const;  // tab-separated, title line first
    void copyToClipboard(const std::vector<int>& rows) const;

  protected:
    bool viewportEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    class Busy;
    class Syncing;

    dataset::TDataSet& dataSet() const;
    bool editing() const;
    bool ignoringEvents() const;
    // Looks the columns' fields up again and sets their widths.
    void resolveColumns();
    void onActiveChanged();
    void onDataSetChanged();
    void onRecordChanged();
    void updateIndicator();
    // Makes the current record's row current, in `column` (-1: the current column).
    void selectCurrentRow(int column = -1);
    // Posts or cancels a pending edit of the current record and shows the outcome.
    void settle();
    void moveToRow(int row);
    void beginInsert(bool append);
    void prepareCellEdit(const QModelIndex& index);
    bool writeCell(int row, int column, const QVariant& value);

    TDBGridModel* model_;
    dbview::TFieldEditorDelegate* delegate_;
    std::unique_ptr<dbview::TViewDataLink> link_;
    std::vector<TColumn> columns_;
    dbview::TViewErrorHandler errorHandler_;
    bool readOnly_ = false;
    bool columnsStale_ = true;           // the fields or the column settings changed
    std::optional<bool> insertAppends_;  // set while the grid itself starts an insert
    int busy_ = 0;
    bool syncing_ = false;
};

}  // namespace dbgrid
