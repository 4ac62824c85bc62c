// The grid bound to its dataset: columns, reading the rows, following the dataset and the user.
#include "platform/dbgrid/DBGrid.h"

#include <QHeaderView>

#include <algorithm>

#include "platform/dataset/DataSetMessages.h"
#include "platform/dataset/FieldTypeInfo.h"
#include "platform/dbtree/DataSetScan.h"
#include "platform/dbtree/FieldEditorDelegate.h"
#include "platform/dbtree/ViewDataLink.h"
#include "platform/dbtree/ViewHint.h"

namespace dbgrid {

using dataset::TDataSet;

// The grid's own moves of the dataset: their notifications are not news to the grid.
class TDBGrid::Busy {
  public:
    // A counter, not a flag, so that guards may nest: events stay ignored until the last one is
    // gone.
    explicit Busy(TDBGrid& grid) : grid_(grid) { ++grid_.busy_; }
    ~Busy() { --grid_.busy_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

  private:
    TDBGrid& grid_;
};

// The grid's own moves of the current cell: they are not the user's.
class TDBGrid::Syncing {
  public:
    // The former value is kept and put back, because these guards nest: reload holds one while
    // selectCurrentRow makes another, whose end must not clear the flag for the rest of reload.
    explicit Syncing(TDBGrid& grid) : grid_(grid), was_(grid.syncing_) { grid_.syncing_ = true; }
    ~Syncing() { grid_.syncing_ = was_; }
    Syncing(const Syncing&) = delete;
    Syncing& operator=(const Syncing&) = delete;

  private:
    TDBGrid& grid_;
    bool was_;
};

TDBGrid::TDBGrid(QWidget* parent)
    : QTableView(parent),
      model_(new TDBGridModel(this)),
      delegate_(new dbview::TFieldEditorDelegate(this)),
      link_(std::make_unique<dbview::TViewDataLink>()) {
    setModel(model_);
    setItemDelegate(delegate_);
    setTabKeyNavigation(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setReadOnly(false);

    // The limit is the size of a string field; a column without a field, or with a field of
    // another type, gives 0.
    delegate_->MaxBytes = [this](const QModelIndex& index) -> std::size_t {
        const auto& columns = model_->columns();
        if (index.column() < 0 || index.column() >= static_cast<int>(columns.size()))
            return 0;
        const dataset::TField* field = columns[static_cast<size_t>(index.column())].field;
        return field && dataset::IsStringType(field->DataType()) ? static_cast<std::size_t>(field->Size())
                                                                 : 0;
    };
    model_->OnWriteCell = [this](int row, int column, const QVariant& value) {
        return writeCell(row, column, value);
    };
    // While the record is already in edit or insert state the source's AutoEdit no longer matters;
    // it only decides whether a cell may start an edit.
    model_->CanEdit = [this] {
        if (readOnly_ || !link_->Active() || !dataSet().CanModify())
            return false;
        return editing() || (dataSource() && dataSource()->AutoEdit());
    };

    link_->OnActiveChanged = [this] { onActiveChanged(); };
    link_->OnEditingChanged = [this] { updateIndicator(); };
    link_->OnDataSetChanged = [this] { onDataSetChanged(); };
    // The model holds field pointers, so a new layout makes them out of date. If the dataset is
    // not browsing now, no reload follows here and the flag waits for the next one.
    link_->OnLayoutChanged = [this] {
        columnsStale_ = true;
        onDataSetChanged();
    };
    // A scroll changes which record is current, not the records, so only the current cell moves
    // and nothing is read again.
    link_->OnDataSetScrolled = [this](int) {
        if (!ignoringEvents())
            selectCurrentRow();
    };
    link_->OnRecordChanged = [this](dataset::TField*) { onRecordChanged(); };
    // Text in an open editor exists only in the widget. Committing it sends it through the model's
    // setData to writeCell and so into the field.
    link_->OnUpdateData = [this] {
        if (QWidget* editor = delegate_->openEditor())
            commitData(editor);
    };
}

TDBGrid::~TDBGrid() = default;

// --- binding

void TDBGrid::setDataSource(dataset::TDataSource* source) {
    {
        // What the link reports while it is being attached is ignored, since the reload below
        // reads everything once.
        Busy busy(*this);
        link_->SetDataSource(source);
    }
    columnsStale_ = true;
    reload();
}

dataset::TDataSource* TDBGrid::dataSource() const {
    return link_->DataSource();
}

void TDBGrid::setColumns(std::vector<TColumn> columns) {
    columns_ = std::move(columns);
    columnsStale_ = true;
    reload();
}

void TDBGrid::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    if (readOnly) {
        setEditTriggers(NoEditTriggers);
        setSelectionBehavior(SelectRows);
        setSelectionMode(ExtendedSelection);
    } else {
        setEditTriggers(DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed);
        setSelectionBehavior(SelectItems);
        setSelectionMode(SingleSelection);
    }
}

// Raises when the dataset is closed or there is none, so code that may run in that state has to
// test link_->Active() first.
TDataSet& TDBGrid::dataSet() const {
    TDataSet* dataSet = link_->DataSet();
    if (!dataSet || !link_->Active())
        dataset::DatabaseError(dataset::msg::SDataSetClosed);
    return *dataSet;
}

bool TDBGrid::editing() const {
    return link_->Active() &&
           (dataSet().State() == dataset::dsEdit || dataSet().State() == dataset::dsInsert);
}

// A scan moves the dataset through its records, reload's own included; following each of those
// moves would drag the current cell along and start reloads within a reload.
bool TDBGrid::ignoringEvents() const {
    return busy_ > 0 || dbview::IsScanning(link_->DataSet());
}

// Needs an open dataset. Handing the columns to the model also drops its rows, so the caller has
// to fill them again, as reload does.
void TDBGrid::resolveColumns() {
    std::vector<TDBGridModel::Column> columns;
    TDataSet& data = dataSet();
    if (columns_.empty()) {
        for (int i = 0; i < data.FieldCount(); ++i)
            if (data.Field(i)->Visible()) {
                TColumn spec;
                spec.FieldName = data.Field(i)->FieldName();
                columns.push_back({spec, data.Field(i)});
            }
    } else {
        for (const TColumn& spec : columns_)
            columns.push_back({spec, data.FindField(spec.FieldName)});
    }
    model_->setColumns(std::move(columns));
    const int charWidth = fontMetrics().averageCharWidth();
    for (size_t i = 0; i < model_->columns().size(); ++i) {
        const auto& column = model_->columns()[i];
        int width = column.spec.Width;
        // A negative width is worked out from the field: a display width of 100 is held to 40
        // characters, which at 7 pixels each gives 40 * 7 + 12 = 292. A width of 0, or a negative
        // one without a field, leaves the section as it is.
        if (width < 0 && column.field)
            width = std::clamp(column.field->DisplayWidth(), 4, 40) * charWidth + 12;
        if (width > 0)
            setColumnWidth(static_cast<int>(i), width);
    }
    columnsStale_ = false;
}

void TDBGrid::reload() {
    Syncing syncing(*this);
    if (!link_->Active()) {
        model_->setColumns({});
        columnsStale_ = true;
        return;
    }
    // Taken before resolveColumns, which resets the model and with it the current index.
    const int column = currentIndex().column();
    if (columnsStale_)
        resolveColumns();
    std::vector<TDBGridModel::Row> rows;
    TDataSet& data = dataSet();
    rows.reserve(static_cast<size_t>(std::max(0, data.RecordCount())));
    // Each row is read while the scan stands on its record, as readCells takes the values from the
    // fields. The rows go to the model only if the scan returns true; otherwise the old ones stay.
    const bool read = dbview::ScanRecords(data, [&] {
        rows.push_back({data.GetBookmark(), model_->readCells()});
    });
    if (read)
        model_->setRows(std::move(rows));
    // An insert under way must still be visible after a reload that could not scan, for instance
    // when new columns have just emptied the model. insertPending first takes out an earlier
    // pending row, so the record is not shown twice.
    if (!read && data.State() == dataset::dsInsert)
        model_->insertPending(model_->rows(), model_->readCells());
    selectCurrentRow(column);
}

// --- following the dataset

void TDBGrid::onActiveChanged() {
    if (busy_ > 0)
        return;
    // A dataset that was closed and opened again may have other field objects, so the columns are
    // looked up anew.
    columnsStale_ = true;
    reload();
}

void TDBGrid::onDataSetChanged() {
    if (ignoringEvents())
        return;
    TDataSet& data = dataSet();
    // Only in browse state are all rows read again; during an edit or insert just the record in
    // hand is patched.
    if (data.State() == dataset::dsBrowse) {
        reload();
        return;
    }
    // No pending row yet means this is the first notice of the insert; later ones only refresh its
    // cells.
    if (data.State() == dataset::dsInsert && model_->pendingRow() < 0) {
        int row = model_->rows();
        // True only when the optional holds false. An insert started outside the grid leaves it
        // empty and is shown at the end, like an append; with the grid's own insert on row 3, the
        // new row takes 3 and the old one moves to 4.
        if (insertAppends_ == false)
            row = std::max(0, currentIndex().row());
        Syncing syncing(*this);
        model_->insertPending(row, model_->readCells());
    }
    onRecordChanged();
    selectCurrentRow();
}

void TDBGrid::onRecordChanged() {
    if (ignoringEvents() || !link_->Active())
        return;
    model_->setCells(currentRecordRow(), model_->readCells());
    updateIndicator();
}

int TDBGrid::currentRecordRow() const {
    if (!link_->Active())
        return -1;
    // The record being inserted has no bookmark in the model, so its row is known only as the
    // pending one.
    if (dataSet().State() == dataset::dsInsert)
        return model_->pendingRow();
    return model_->rowOfBookmark(dataSet().GetBookmark());
}

void TDBGrid::updateIndicator() {
    if (!link_->Active()) {
        model_->setIndicator(-1, TDBGridModel::Indicator::None);
        verticalHeader()->viewport()->update();
        return;
    }
    const auto state = dataSet().State();
    const auto indicator = state == dataset::dsInsert ? TDBGridModel::Indicator::Insert
                           : state == dataset::dsEdit ? TDBGridModel::Indicator::Edit
                                                      : TDBGridModel::Indicator::Browse;
    model_->setIndicator(currentRecordRow(), indicator);
    if (verticalHeader()->isVisible())
        verticalHeader()->viewport()->update();
}

void TDBGrid::selectCurrentRow(int column) {
    // May be -1 when the record is not among the rows. The indicator is updated before that test,
    // so that the marker leaves its old row even then.
    const int row = currentRecordRow();
    updateIndicator();
    if (row < 0 || model_->columnCount() == 0)
        return;
    Syncing syncing(*this);
    if (column < 0)
        column = std::max(0, currentIndex().column());
    // New settings may have left fewer columns: column 5 of a grid that now has 3 becomes column
    // 2.
    const QModelIndex index = model_->index(row, std::min(column, model_->columnCount() - 1));
    // NoUpdate is zero and adds nothing to ClearAndSelect, so an editable grid selects the single
    // cell and a read-only one the whole row.
    if (index != currentIndex())
        selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect |
                       (readOnly_ ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
    scrollTo(index);
}

// --- following the user

void TDBGrid::settle() {
    if (!editing())
        return;
    TDataSet& data = dataSet();
    // Noted beforehand, because CheckBrowseMode ends the insert state that the choice below
    // depends on.
    const bool inserting = data.State() == dataset::dsInsert;
    {
        // The outcome is patched into one row below, so the notifications must not cause a full
        // reload. If the post raises, the error leaves from here and the row stays as it was.
        Busy busy(*this);
        data.CheckBrowseMode();
    }
    Syncing syncing(*this);
    if (inserting) {
        // Posted, the new record is current; cancelled, the one before it is.
        const dataset::TBookmark bookmark = data.GetBookmark();
        // An empty bookmark, or one the model already knows, belongs to an older record or to
        // none, so the insert was cancelled. An unknown one is the new record's.
        if (bookmark.empty() || model_->rowOfBookmark(bookmark) >= 0)
            model_->removePending();
        else
            model_->commitPending(bookmark, model_->readCells());
    } else {
        // Read again because after a post or a cancel the fields may differ from what the row
        // shows.
        model_->setCells(currentRecordRow(), model_->readCells());
    }
    updateIndicator();
}

void TDBGrid::moveToRow(int row) {
    if (row < 0 || row >= model_->rows() || row == currentRecordRow())
        return;
    // Copied before settle, which may remove the pending row and shift those below it: with row 3
    // pending and cancelled, the record at row 5 ends up at row 4, while its bookmark still finds
    // it.
    const dataset::TBookmark target = model_->rowAt(row).bookmark;
    settle();
    if (!target.empty()) {
        Busy busy(*this);
        dataSet().GotoBookmark(target);
    }
    selectCurrentRow();
}

bool TDBGrid::viewportEvent(QEvent* event) {
    return dbview::ShowViewHint(*this, event) || QTableView::viewportEvent(event);
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Without the syncing test, setCurrentIndex in selectCurrentRow would come back here and move
    // the dataset as if the user had done it.
    if (syncing_ || !current.isValid() || !link_->Active())
        return;
    if (previous.isValid() && current.row() == previous.row() && current.row() == currentRecordRow())
        return;
    // The view has already moved its current cell by now. If the old record cannot be posted, the
    // dataset stays where it is and the cell is put back on its row.
    if (!dbview::RunGuarded(errorHandler_, [&] { moveToRow(current.row()); }))
        selectCurrentRow();
}

}  // namespace dbgrid
