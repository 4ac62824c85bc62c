/*
 * Keeps the grid's rows as finished cell values, so that painting a cell's text does not need the
 * dataset to move to its record. Setting columns empties the rows; setRows then fills them and
 * setCells patches single ones. At most one row is pending: it has no bookmark and is known by its
 * number alone. Changes to the rows or their bookmarks mark the bookmark index stale, and the next
 * lookup rebuilds it. Edits do not alter the cells here: setData hands them to the callback, and
 * the grid later sends back what the fields hold.
 */
#include "platform/dbgrid/DBGridModel.h"

#include <QBrush>
#include <QColor>

#include "platform/dataset/FieldTypeInfo.h"
#include "platform/ui/Text936.h"

namespace dbgrid {

using dataset::TField;

QString FieldDisplayText(const TField& field) {
    if (field.IsBlob() && field.DataType() != dataset::ftMemo && field.DataType() != dataset::ftFmtMemo)
        return QStringLiteral("(BLOB)");
    return ui::Text936::decode(field.AsString());
}

// Both the setting and a boolean field are needed; a column set to check boxes over another type
// falls back to text.
bool TDBGridModel::Column::checkBox() const {
    return spec.CheckBox && field && field->DataType() == dataset::ftBoolean;
}

// Blob fields are left out as a whole, so a memo is shown as text but cannot be edited in its
// cell.
bool TDBGridModel::Column::editable() const {
    return field && !spec.ReadOnly && !field->ReadOnly() && !field->IsBlob();
}

TDBGridModel::TDBGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void TDBGridModel::setColumns(std::vector<Column> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    // Cells are stored by column position, so rows read for the old columns would not fit the new
    // ones.
    rows_.clear();
    rowIndexStale_ = true;
    pendingRow_ = indicatorRow_ = -1;
    endResetModel();
}

QVector<QVariant> TDBGridModel::readCells() const {
    QVector<QVariant> cells;
    cells.reserve(static_cast<qsizetype>(columns_.size()));
    // A column without a field still gets an empty entry, which keeps cell numbers and column
    // numbers the same.
    for (const Column& column : columns_) {
        if (!column.field)
            cells.push_back(QString());
        else if (column.checkBox())
            cells.push_back(column.field->AsBoolean());
        else
            cells.push_back(FieldDisplayText(*column.field));
    }
    return cells;
}

void TDBGridModel::setRows(std::vector<Row> rows) {
    // Rows are added or taken at the end and the rest reported changed, not reset, so
    // the views keep their column widths, current cell and selection.
    const int before = this->rows();
    // From 10 rows to 7, rows 7 to 9 are removed and 0 to 6 reported changed; from 7 to 10, rows 7
    // to 9 are inserted and again 0 to 6 reported. The vector is replaced between the begin and
    // end calls, where Qt expects the row count to change.
    const int after = static_cast<int>(rows.size());
    pendingRow_ = -1;
    rowIndexStale_ = true;
    if (after < before) {
        beginRemoveRows(QModelIndex(), after, before - 1);
        rows_ = std::move(rows);
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        rows_ = std::move(rows);
        endInsertRows();
    } else {
        rows_ = std::move(rows);
    }
    const int changed = std::min(before, after);
    if (changed > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(changed - 1, columnCount() - 1));
}

void TDBGridModel::setCells(int row, QVector<QVariant> cells) {
    // A row out of range is ignored, so the grid can pass the -1 of a record it does not show.
    if (row < 0 || row >= rows())
        return;
    rows_[static_cast<size_t>(row)].cells = std::move(cells);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int TDBGridModel::rowOfBookmark(const dataset::TBookmark& bookmark) const {
    if (bookmark.empty())
        return -1;
    // The bytes go into a string because the standard library can hash that as a map key.
    auto key = [](const dataset::TBookmark& b) { return std::string(b.begin(), b.end()); };
    if (rowIndexStale_) {
        rowByBookmark_.clear();
        // The pending row has no bookmark and is left out. Should two rows share a bookmark,
        // emplace keeps the first.
        for (size_t i = 0; i < rows_.size(); ++i)
            if (!rows_[i].bookmark.empty())
                rowByBookmark_.emplace(key(rows_[i].bookmark), static_cast<int>(i));
        rowIndexStale_ = false;
    }
    auto it = rowByBookmark_.find(key(bookmark));
    return it == rowByBookmark_.end() ? -1 : it->second;
}

void TDBGridModel::insertPending(int row, QVector<QVariant> cells) {
    removePending();
    // Clamped only after the old pending row is gone: asked for row 5 of 5 with one of them
    // pending, 4 remain and the new row becomes row 4.
    row = std::clamp(row, 0, rows());
    beginInsertRows(QModelIndex(), row, row);
    rows_.insert(rows_.begin() + row, Row{{}, std::move(cells)});
    // Set before endInsertRows, whose signal lets views call back into the model.
    pendingRow_ = row;
    rowIndexStale_ = true;
    endInsertRows();
}

void TDBGridModel::removePending() {
    if (pendingRow_ < 0)
        return;
    const int row = pendingRow_;
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    pendingRow_ = -1;
    rowIndexStale_ = true;
    if (indicatorRow_ == row)
        indicatorRow_ = -1;
    endRemoveRows();
}

void TDBGridModel::commitPending(dataset::TBookmark bookmark, QVector<QVariant> cells) {
    if (pendingRow_ < 0)
        return;
    // The row keeps its place and only gains a bookmark, so no rows are reported removed or
    // inserted; setCells reports the new contents.
    const int row = pendingRow_;
    pendingRow_ = -1;
    rows_[static_cast<size_t>(row)].bookmark = std::move(bookmark);
    rowIndexStale_ = true;
    setCells(row, std::move(cells));
}

void TDBGridModel::setIndicator(int row, Indicator indicator) {
    // No headerDataChanged: it makes the header measure its sections again each time the
    // current row moves; the grid repaints the header instead.
    indicatorRow_ = row;
    indicator_ = indicator;
}

int TDBGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows();
}

int TDBGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TDBGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows())
        return QVariant();
    const Column& column = columns_[static_cast<size_t>(index.column())];
    // value() returns an invalid QVariant if the row has fewer cells than there are columns; the
    // const reference keeps that temporary alive.
    const QVariant& cell = rows_[static_cast<size_t>(index.row())].cells.value(index.column());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // A check box column gives no text, otherwise the boolean would be written next to its
            // box.
            return column.checkBox() ? QVariant() : cell;
        case Qt::CheckStateRole:
            return column.checkBox() ? QVariant(cell.toBool() ? Qt::Checked : Qt::Unchecked) : QVariant();
        case Qt::BackgroundRole:
            return column.spec.ReadOnly ? QVariant(QBrush(QColor(0xE4, 0xE4, 0xE4))) : QVariant();
        case Qt::ForegroundRole:
            return column.spec.ReadOnly ? QVariant(QBrush(QColor(0x60, 0x60, 0x60))) : QVariant();
        case Qt::TextAlignmentRole:
            if (column.field && dataset::IsNumericType(column.field->DataType()))
                return QVariant(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant();
        default:
            return QVariant();
    }
}

bool TDBGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !OnWriteCell)
        return false;
    const Column& column = columns_[static_cast<size_t>(index.column())];
    // Each kind of column takes only its own role. The value goes on as a bool or as a string, and
    // writeCell tells the two kinds apart by that type.
    if (role == Qt::CheckStateRole && column.checkBox())
        return OnWriteCell(index.row(), index.column(), value.toInt() == Qt::Checked);
    if (role == Qt::EditRole && !column.checkBox())
        return OnWriteCell(index.row(), index.column(), value.toString());
    return false;
}

QVariant TDBGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount())
            return QVariant();
        const Column& column = columns_[static_cast<size_t>(section)];
        if (!column.spec.Title.isEmpty() || !column.field)
            return column.spec.Title;
        return ui::Text936::decode(column.field->DisplayLabel());
    }
    // The vertical header carries no row numbers, only the marker of the current record.
    if (section != indicatorRow_)
        return QString();
    switch (indicator_) {
        case Indicator::Browse:
            return QStringLiteral("▶");
        case Indicator::Edit:
            return QStringLiteral("I");
        case Indicator::Insert:
            return QStringLiteral("*");
        default:
            return QString();
    }
}

Qt::ItemFlags TDBGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Column& column = columns_[static_cast<size_t>(index.column())];
    // Without a CanEdit callback nothing is editable. A check box column gets the checkable flag
    // instead of the editable one, so it is toggled in place and opens no editor.
    if (column.editable() && CanEdit && CanEdit())
        flags |= column.checkBox() ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return flags;
}

}  // namespace dbgrid
