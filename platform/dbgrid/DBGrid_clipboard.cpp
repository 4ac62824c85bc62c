// Copying rows of the grid: tab-separated text, CSV and RTF on the clipboard.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <set>

#include "platform/dbgrid/DBGrid.h"
#include "platform/dbgrid/GridText.h"

namespace dbgrid {

// --- copying

std::vector<int> TDBGrid::selectedRows() const {
    std::set<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        rows.insert(index.row());
    if (rows.empty())
        for (int row = 0; row < model_->rows(); ++row)
            rows.insert(row);
    return {rows.begin(), rows.end()};
}

namespace {

struct GridTexts {
    QStringList titles;
    std::vector<QStringList> rows;
};

GridTexts collect(const TDBGridModel& model, const std::vector<int>& rows) {
    GridTexts texts;
    for (int c = 0; c < model.columnCount(); ++c)
        texts.titles << model.headerData(c, Qt::Horizontal).toString();
    for (int row : rows) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c) {
            const QVariant check = model.data(model.index(row, c), Qt::CheckStateRole);
            cells << (check.isValid() ? QString::fromLatin1(check.toInt() == Qt::Checked ? "True" : "False")
                                      : model.data(model.index(row, c)).toString());
        }
        texts.rows.push_back(cells);
    }
    return texts;
}

}  // namespace

QString TDBGrid::rowsText(const std::vector<int>& rows) const {
    const GridTexts texts = collect(*model_, rows);
    return GridAsTabText(texts.titles, texts.rows);
}

void TDBGrid::copyToClipboard(const std::vector<int>& rows) const {
    const GridTexts texts = collect(*model_, rows);
    auto* data = new QMimeData;
    data->setText(GridAsTabText(texts.titles, texts.rows));
    data->setData(QStringLiteral("text/csv"), GridAsCsv(texts.titles, texts.rows).toUtf8());
    data->setData(QStringLiteral("text/rtf"), GridAsRtf(texts.titles, texts.rows));
    QApplication::clipboard()->setMimeData(data);
}

}  // namespace dbgrid
