// A result tab of the results area: one read-only grid over one result dataset through its
// own data source; the tab owns all three. A double-click on a cell (not on a title's edge,
// which fits the column) copies the whole result.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "platform/dataset/DataSource.h"
#include "platform/sqlaccess/SqlResultDataSet.h"

namespace dbgrid {
class TResultGrid;
}

class TResultTab : public QWidget {
  public:
    static constexpr const char* kHint = "提示：双击即可完成全选并复制！";

    TResultTab(std::unique_ptr<sqlaccess::TSqlResultDataSet> result, QWidget* parent = nullptr);
    ~TResultTab() override;

    dbgrid::TResultGrid* grid() const { return grid_; }
    sqlaccess::TSqlResultDataSet& result() const { return *result_; }
    // Selects every row and copies the grid (tab-separated text, CSV, rich text).
    void copyAll();

    std::function<void()> OnDoubleClick;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::unique_ptr<sqlaccess::TSqlResultDataSet> result_;
    dataset::TDataSource source_;
    dbgrid::TResultGrid* grid_;
};
