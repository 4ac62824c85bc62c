// The item model of the data-aware grid: the rows the grid read from its dataset, one
// per record (each with its bookmark), plus the record being inserted while there is
// one. The grid fills and patches it; edits made in the cells are handed to the grid,
// which writes them into the fields.
#pragma once

#include <QAbstractTableModel>
#include <QVariant>
#include <QVector>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dataset/DataSet.h"
#include "platform/dbgrid/DBGridColumn.h"

namespace dbgrid {

class TDBGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    struct Column {
        TColumn spec;
        dataset::TField* field = nullptr;  // nullptr: no such field, the column stays empty
        bool checkBox() const;
        bool editable() const;
    };
    struct Row {
        dataset::TBookmark bookmark;  // empty for the record being inserted
        QVector<QVariant> cells;      // text, or bool for a check box
    };
    enum class Indicator { None, Browse, Edit, Insert };

    explicit TDBGridModel(QObject* parent = nullptr);

    // Writes a cell's new value into the dataset; false when it was not taken.
    std::function<bool(int row, int column, const QVariant& value)> OnWriteCell;
    // Whether cells may be edited now (grid not read-only, dataset editable).
    std::function<bool()> CanEdit;

    const std::vector<Column>& columns() const { return columns_; }
    void setColumns(std::vector<Column> columns);
    // The cells of the current record, in column order.
    QVector<QVariant> readCells() const;

    // Replaces the rows (the one being inserted included).
    void setRows(std::vector<Row> rows);
    const Row& rowAt(int row) const { return rows_.at(static_cast<size_t>(row)); }
    int rows() const { return static_cast<int>(rows_.size()); }
    void setCells(int row, QVector<QVariant> cells);
    int rowOfBookmark(const dataset::TBookmark& bookmark) const;

    int pendingRow() const { return pendingRow_; }
    void insertPending(int row, QVector<QVariant> cells);
    void removePending();
    // The inserted record was posted: its row becomes an ordinary one.
    void commitPending(dataset::TBookmark bookmark, QVector<QVariant> cells);

    // The row marker of the vertical header; the view repaints the header itself.
    void setIndicator(int row, Indicator indicator);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    std::vector<Column> columns_;
    std::vector<Row> rows_;
    // Row of each bookmark, rebuilt on the first lookup after the rows changed.
    mutable std::unordered_map<std::string, int> rowByBookmark_;
    mutable bool rowIndexStale_ = true;
    int pendingRow_ = -1;
    int indicatorRow_ = -1;
    Indicator indicator_ = Indicator::None;
};

// The text a grid shows for a field's value: code page 936 decoded; "(BLOB)" for binary
// blobs.
QString FieldDisplayText(const dataset::TField& field);

}  // namespace dbgrid
