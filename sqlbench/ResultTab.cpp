/*
 * Shows one result dataset in a grid that fills the tab and turns a double-click on the cells into
 * a call of OnDoubleClick. The event filter sits on the grid's viewport, so the headers keep their
 * own double-clicks.
 */
#include "sqlbench/ResultTab.h"

#include <QEvent>
#include <QHeaderView>
#include <QVBoxLayout>

#include "platform/dbgrid/ResultGrid.h"

// source_ is built from result_, and grid_ from source_, so the members must stay declared in that
// order.
TResultTab::TResultTab(std::unique_ptr<sqlaccess::TSqlResultDataSet> result, QWidget* parent)
    : QWidget(parent),
      result_(std::move(result)),
      source_(result_.get()),
      grid_(new dbgrid::TResultGrid(source_, this)) {
    grid_->setObjectName(QStringLiteral("resultGrid"));
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_->setShowGrid(true);
    grid_->setToolTip(QString::fromUtf8(kHint));
    // Columns as wide as the texts of the first rows, so that short values show whole.
    grid_->horizontalHeader()->setResizeContentsPrecision(200);
    grid_->resizeColumnsToContents();
    grid_->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
}

TResultTab::~TResultTab() = default;

void TResultTab::copyAll() {
    grid_->selectAll();
    grid_->copyAll();
}

bool TResultTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        grid_->setFocus();
        if (OnDoubleClick)
            OnDoubleClick();
        // Consumed even without a callback, so the grid never handles a double-click on a cell
        // itself.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
