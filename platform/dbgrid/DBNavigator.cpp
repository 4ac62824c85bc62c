/*
 * Builds a row of tool buttons that drive a dataset through a view data link and enables them by
 * the dataset's position and state. A click goes through press, which makes the dataset call under
 * an error guard. Notifications from the link lead back to updateButtons, so moves and edits made
 * elsewhere show here too.
 */
#include "platform/dbgrid/DBNavigator.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

#include "platform/dbtree/ViewDataLink.h"

namespace dbgrid {

TDBNavigator::TDBNavigator(QWidget* parent)
    : QWidget(parent), link_(std::make_unique<dbview::TViewDataLink>()) {
    struct Look {
        QStyle::StandardPixmap icon;
        const char* hint;
    };
    // Indexed by Button, so the entries must keep the order of the enum.
    static constexpr Look looks[ButtonCount] = {
        {QStyle::SP_MediaSkipBackward, "第一条记录"}, {QStyle::SP_MediaSeekBackward, "上一条记录"},
        {QStyle::SP_MediaSeekForward, "下一条记录"},  {QStyle::SP_MediaSkipForward, "最后一条记录"},
        {QStyle::SP_DialogSaveButton, "保存修改"},
    };
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (int i = 0; i < ButtonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setIcon(style()->standardIcon(looks[i].icon));
        b->setToolTip(QString::fromUtf8(looks[i].hint));
        b->setAutoRaise(true);
        // The index is captured by value, because the loop variable is gone when a click arrives.
        connect(b, &QToolButton::clicked, this, [this, i] { press(static_cast<Button>(i)); });
        layout->addWidget(b);
        buttons_[i] = b;
    }
    layout->addStretch();
    auto update = [this] { updateButtons(); };
    link_->OnActiveChanged = link_->OnEditingChanged = link_->OnDataSetChanged = update;
    link_->OnDataSetScrolled = [this](int) { updateButtons(); };
    updateButtons();
}

// Defined here because the header only forward-declares TViewDataLink, and unique_ptr needs the
// complete type to delete it.
TDBNavigator::~TDBNavigator() = default;

void TDBNavigator::setDataSource(dataset::TDataSource* source) {
    link_->SetDataSource(source);
    updateButtons();
}

void TDBNavigator::press(Button which) {
    dataset::TDataSet* data = link_->DataSet();
    if (!data || !link_->Active())
        return;
    dbview::RunGuarded(errorHandler_, [&] {
        switch (which) {
            case nbFirst:
                data->First();
                break;
            case nbPrior:
                data->Prior();
                break;
            case nbNext:
                data->Next();
                break;
            case nbLast:
                data->Last();
                break;
            case nbPost:
                // press can be called directly, without the enabled state of the button in
                // between, so the editing state is checked again.
                if (link_->Editing())
                    data->Post();
                break;
            default:
                break;
        }
    });
    updateButtons();
}

void TDBNavigator::updateButtons() {
    const dataset::TDataSet* data = link_->DataSet();
    // False for a null dataset, which keeps the Bof and Eof calls below from dereferencing it.
    const bool active = data && link_->Active();
    const bool backward = active && !data->Bof();
    const bool forward = active && !data->Eof();
    buttons_[nbFirst]->setEnabled(backward);
    buttons_[nbPrior]->setEnabled(backward);
    buttons_[nbNext]->setEnabled(forward);
    buttons_[nbLast]->setEnabled(forward);
    buttons_[nbPost]->setEnabled(active && link_->Editing());
}

}  // namespace dbgrid
