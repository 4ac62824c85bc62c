/*
 * Shows the data module's attachment table in a modal dialog. Grid and navigator share one data
 * source over that table, so both follow the same current record, which is also the one the delete
 * button removes. The table is reopened when the dialog is shown and closed when it ends.
 */
#include "attachments/TfrmFuj.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "datamodule/NotebookSchema.h"
#include "datamodule/Tdm.h"
#include "platform/dataset/DataSource.h"
#include "platform/dbgrid/DBGrid.h"
#include "platform/dbgrid/DBNavigator.h"
#include "platform/ui/Prompts.h"

namespace s = notebook::schema;

TfrmFuj::TfrmFuj(Tdm& dm, QWidget* parent)
    : QDialog(parent), dm_(dm), source_(std::make_unique<dataset::TDataSource>(&dm.ttFuJ)) {
    setWindowTitle(QStringLiteral("附件管理"));
    setModal(true);
    grid_ = new dbgrid::TDBGrid(this);
    grid_->setObjectName("DBGrid1");
    grid_->setDataSource(source_.get());
    grid_->setColumns({{s::kAttachmentNode, QStringLiteral("节点编号"), 70, false, false},
                       {s::kAttachmentNodeName, QStringLiteral("节点名称"), 150, false, false},
                       {s::kAttachmentCreated, QStringLiteral("导入日期"), 140, false, false},
                       {s::kAttachmentFileName, QStringLiteral("附件名称"), 200, false, false}});
    navigator_ = new dbgrid::TDBNavigator(this);
    navigator_->setDataSource(source_.get());
    showAll_ = new QCheckBox(QStringLiteral("显示全部附件"), this);
    connect(showAll_, &QCheckBox::toggled, this, &TfrmFuj::ShowAllChanged);
    delete_ = new QPushButton(QStringLiteral("删除当前附件"), this);
    connect(delete_, &QPushButton::clicked, this, &TfrmFuj::DeleteClicked);
    exit_ = new QPushButton(QStringLiteral("退出"), this);
    connect(exit_, &QPushButton::clicked, this, &QDialog::accept);

    auto* bar = new QHBoxLayout;
    bar->addWidget(navigator_);
    bar->addWidget(showAll_);
    bar->addStretch();
    bar->addWidget(delete_);
    bar->addWidget(exit_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(bar);
    resize(640, 360);
}

// The grid and navigator are child widgets, deleted by the QWidget base only after the members are
// gone. They must let go of the data source here, or they would outlive it while still pointing to
// it.
TfrmFuj::~TfrmFuj() {
    grid_->setDataSource(nullptr);
    navigator_->setDataSource(nullptr);
}

void TfrmFuj::showEvent(QShowEvent* event) {
    // The table opens afresh with the filter of the last list of the box.
    dm_.ttFuJ.Close();
    dm_.ttFuJ.Open();
    QDialog::showEvent(event);
}

// Only the switch changes; the filter text stays in the table, so unticking the box brings back
// the same selection.
void TfrmFuj::ShowAllChanged(bool all) {
    dm_.ttFuJ.SetFiltered(!all);
}

void TfrmFuj::DeleteClicked() {
    tome::TTomeTable& t = dm_.ttFuJ;
    if (!t.Active() || t.IsEmpty())
        return;
    // No is the default answer, so a hasty Enter deletes nothing.
    if (ui::Prompts::instance().confirm(QString::fromUtf8(kDeleteQuestion), ui::DefaultButton::No))
        t.Delete();
}

// Accepting and rejecting both end here, so a row still being edited is posted, not lost,
// whichever way the dialog is closed.
void TfrmFuj::done(int result) {
    tome::TTomeTable& t = dm_.ttFuJ;
    if (t.Active() && (t.State() == dataset::dsEdit || t.State() == dataset::dsInsert))
        t.Post();
    t.Close();
    QDialog::done(result);
}
