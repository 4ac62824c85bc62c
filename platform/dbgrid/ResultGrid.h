// The read-only grid of a query result: one row per record of the data source's dataset,
// read only when a row comes into view, so that a result of many rows shows at once.
// Several rows can be selected; Ctrl+C copies the selected rows (all when none is
// selected) as tab-separated text, CSV and RTF. The grid moves the dataset's current
// record as it reads; it is meant for datasets no other control shows.
#pragma once

#include <QTableView>

#include <vector>

namespace dataset {
class TDataSource;
}

namespace dbgrid {

class TResultGridModel;

class TResultGrid : public QTableView {
  public:
    explicit TResultGrid(dataset::TDataSource& source, QWidget* parent = nullptr);
    ~TResultGrid() override;

    int rows() const;
    // Copies `rows` (in view order), the title line first.
    void copyToClipboard(const std::vector<int>& rows) const;
    void copyAll() const;
    QString rowsText(const std::vector<int>& rows) const;

  protected:
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::vector<int> selectedRows() const;

    TResultGridModel* model_;
};

}  // namespace dbgrid
