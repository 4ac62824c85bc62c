/*
 * Shows the column table in a grid on a modal dialog and decides on closing whether the notebook
 * is compacted and the program restarted. The table belongs to the data module; the form opens it
 * when shown and closes it whenever the dialog ends. The restart depends on a change still
 * unposted when the close button is clicked; one posted earlier by moving to another row does not
 * cause it.
 */
#include "notebook/TfrmFieldSet.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "datamodule/NotebookSchema.h"
#include "datamodule/Tdm.h"
#include "platform/dbgrid/DBGrid.h"
#include "platform/ui/Prompts.h"

namespace s = notebook::schema;

TfrmFieldSet::TfrmFieldSet(Tdm& dm, std::function<void()> compact, std::function<void()> restart,
                           QWidget* parent)
    : QDialog(parent),
      dm_(dm),
      compact_(std::move(compact)),
      restart_(std::move(restart)),
      source_(std::make_unique<dataset::TDataSource>(&dm.ttFieldList)) {
    setWindowTitle(QStringLiteral("栏目设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    grid_ = new dbgrid::TDBGrid(this);
    grid_->setDataSource(source_.get());
    grid_->setColumns({{s::kFieldLabel, QStringLiteral("栏目名称"), 116, true, false},
                       {s::kFieldOrder, QStringLiteral("顺序号"), 62, false, false},
                       {s::kFieldShown, QStringLiteral("是否显示"), 85, false, true}});
    close_ = new QPushButton(QStringLiteral("关闭"), this);
    connect(close_, &QPushButton::clicked, this, &TfrmFieldSet::CloseClicked);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
    setFixedSize(320, 360);
}

TfrmFieldSet::~TfrmFieldSet() {
    // source_ is destroyed with the members, before QWidget deletes the child grid, so the grid
    // has to let go of it first.
    grid_->setDataSource(nullptr);
}

void TfrmFieldSet::showEvent(QShowEvent* event) {
    // A caller may have opened the table already.
    if (!dm_.ttFieldList.Active())
        dm_.ttFieldList.Open();
    QDialog::showEvent(event);
}

void TfrmFieldSet::CloseClicked() {
    tome::TTomeTable& list = dm_.ttFieldList;
    // Being in edit state is not enough: a row opened for editing without a changed field closes
    // like an untouched one.
    const bool pending = list.Active() &&
                         (list.State() == dataset::dsEdit || list.State() == dataset::dsInsert) &&
                         list.Modified();
    if (pending) {
        // The change is posted and the table closed before the file is compacted, and the user is
        // told before the restart.
        list.Post();
        list.Close();
        compact_();
        ui::Prompts::instance().showWarning(QString::fromUtf8(kRestartWarning));
        restart_();
    }
    accept();
}

// accept and reject both end here, so the table is closed however the dialog is left.
void TfrmFieldSet::done(int result) {
    dm_.ttFieldList.Close();
    QDialog::done(result);
}
