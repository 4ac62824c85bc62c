/*
 * Shows a dataset as a read-only table and copies its rows. The model answers cell requests by
 * moving the dataset to the wanted record, so painting and copying both change the dataset's
 * current record. Copying collects titles and row texts through the same model and passes them to
 * the GridText functions.
 */
#include "platform/dbgrid/ResultGrid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>

#include <numeric>

#include "platform/dataset/DataSource.h"
#include "platform/dataset/FieldTypeInfo.h"
#include "platform/dbgrid/DBGridModel.h"
#include "platform/dbgrid/GridText.h"
#include "platform/dbtree/ViewHint.h"
#include "platform/ui/Text936.h"

namespace dbgrid {

// Cells read row by row from the dataset, the last row read kept.
class TResultGridModel : public QAbstractTableModel {
  public:
    explicit TResultGridModel(dataset::TDataSource& source, QObject* parent)
        : QAbstractTableModel(parent), source_(source) {}

    // Null for a missing or closed dataset, which the count methods turn into an empty table.
    dataset::TDataSet* dataSet() const {
        dataset::TDataSet* data = source_.DataSet();
        return data && data->Active() ? data : nullptr;
    }
    // Needs an open dataset and a row in range. The reference points into the one-row cache, so a
    // call for another row overwrites what it shows.
    const QStringList& rowTexts(int row) const {
        if (row != cachedRow_) {
            dataset::TDataSet& data = *dataSet();
            // Record numbers start at 1, model rows at 0: row 0 reads record 1.
            data.SetRecNo(row + 1);
            cached_.clear();
            for (int c = 0; c < data.FieldCount(); ++c)
                cached_ << FieldDisplayText(*data.Field(c));
            cachedRow_ = row;
        }
        return cached_;
    }
    std::vector<QStringList> rowsTexts(const std::vector<int>& rows) const {
        std::vector<QStringList> texts;
        texts.reserve(rows.size());
        for (int row : rows)
            texts.push_back(rowTexts(row));
        return texts;
    }
    QStringList titles() const {
        QStringList list;
        for (int c = 0; c < columnCount(); ++c)
            list << headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return list;
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !dataSet() ? 0 : dataSet()->RecordCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !dataSet() ? 0 : dataSet()->FieldCount();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // An index may outlast a shrinking or closing of the dataset; the row check keeps it from
        // reaching rowTexts.
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        if (role == Qt::DisplayRole)
            return rowTexts(index.row()).value(index.column());
        if (role == Qt::TextAlignmentRole) {
            const dataset::TFieldType type = dataSet()->Field(index.column())->DataType();
            if (dataset::IsNumericType(type))
                return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section >= columnCount())
            return {};
        // The label is held as encoded bytes and must be decoded before Qt can show it.
        return ui::Text936::decode(dataSet()->Field(section)->DisplayLabel());
    }

  private:
    dataset::TDataSource& source_;
    // Mutable because Qt asks for cells through the const data().
    mutable int cachedRow_ = -1;
    mutable QStringList cached_;
};

TResultGrid::TResultGrid(dataset::TDataSource& source, QWidget* parent)
    : QTableView(parent), model_(new TResultGridModel(source, this)) {
    setModel(model_);
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

TResultGrid::~TResultGrid() = default;

int TResultGrid::rows() const {
    return model_->rowCount();
}

std::vector<int> TResultGrid::selectedRows() const {
    // With nothing selected this gives all rows, so the copy key then takes the whole result.
    return SelectedOrAllRows(*selectionModel(), rows());
}

QString TResultGrid::rowsText(const std::vector<int>& rows) const {
    return GridAsTabText(model_->titles(), model_->rowsTexts(rows));
}

void TResultGrid::copyToClipboard(const std::vector<int>& rows) const {
    PutRowsOnClipboard(model_->titles(), model_->rowsTexts(rows));
}

void TResultGrid::copyAll() const {
    std::vector<int> all(static_cast<size_t>(rows()));
    std::iota(all.begin(), all.end(), 0);
    copyToClipboard(all);
}

bool TResultGrid::viewportEvent(QEvent* event) {
    // The hint gets the event first; once it reports true, the table view does not see the event.
    return dbview::ShowViewHint(*this, event) || QTableView::viewportEvent(event);
}

void TResultGrid::keyPressEvent(QKeyEvent* event) {
    // Caught before the base class, whose own copy key handling takes only the current cell's
    // text.
    if (event->matches(QKeySequence::Copy)) {
        copyToClipboard(selectedRows());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace dbgrid
