// Copying rows of the grid: tab-separated text, CSV and RTF on the clipboard.
#include "platform/dbgrid/DBGrid.h"
#include "platform/dbgrid/GridText.h"

namespace dbgrid {

// --- copying

std::vector<int> TDBGrid::selectedRows() const {
    return SelectedOrAllRows(*selectionModel(), model_->rows());
}

namespace {

// The cells of each row stand in the same order and number as the titles.
struct GridTexts {
    QStringList titles;
    std::vector<QStringList> rows;
};

// Reads through the model, so the copied texts are those on display and the dataset does not move.
// Rows come out in the order given.
GridTexts collect(const TDBGridModel& model, const std::vector<int>& rows) {
    GridTexts texts;
    for (int c = 0; c < model.columnCount(); ++c)
        texts.titles << model.headerData(c, Qt::Horizontal).toString();
    for (int row : rows) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c) {
            // Only check box columns give a valid check state. They have no display text, so True
            // or False is written for them; other cells give their text as shown.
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
    PutRowsOnClipboard(texts.titles, texts.rows);
}

}  // namespace dbgrid
