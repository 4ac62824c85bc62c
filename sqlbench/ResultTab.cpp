#include "sqlbench/ResultTab.h"

#include <QEvent>
#include <QHeaderView>
#include <QVBoxLayout>

#include "platform/dbgrid/DBGrid.h"

TResultTab::TResultTab(std::unique_ptr<sqlaccess::TSqlResultDataSet> result, QWidget* parent)
    : QWidget(parent), result_(std::move(result)), source_(result_.get()), grid_(new dbgrid::TDBGrid(this)) {
    grid_->setObjectName(QStringLiteral("resultGrid"));
    grid_->setReadOnly(true);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_->setShowGrid(true);
    grid_->setToolTip(QString::fromUtf8(kHint));
    grid_->setDataSource(&source_);
    // Columns as wide as the texts of the first rows, so that short values show whole.
    grid_->horizontalHeader()->setResizeContentsPrecision(200);
    grid_->resizeColumnsToContents();
    grid_->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
}

TResultTab::~TResultTab() {
    grid_->setDataSource(nullptr);
}

void TResultTab::copyAll() {
    grid_->selectAll();
    std::vector<int> rows(size_t(grid_->gridModel()->rows()));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = int(i);
    grid_->copyToClipboard(rows);
}

bool TResultTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        grid_->setFocus();
        if (OnDoubleClick)
            OnDoubleClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
