// A row of buttons that moves a dataset (first, prior, next, last) and posts its pending
// edit, enabled as the dataset's position and state allow. Errors of a button go to the
// error handler (see ViewErrors.h).
#pragma once

#include <QWidget>

#include <memory>

#include "platform/dataset/DataSource.h"
#include "platform/dbtree/ViewErrors.h"

class QToolButton;

namespace dbview {
class TViewDataLink;
}

namespace dbgrid {

class TDBNavigator : public QWidget {
    Q_OBJECT
  public:
    enum Button { nbFirst, nbPrior, nbNext, nbLast, nbPost, ButtonCount };

    explicit TDBNavigator(QWidget* parent = nullptr);
    ~TDBNavigator() override;

    void setDataSource(dataset::TDataSource* source);
    void setErrorHandler(dbview::TViewErrorHandler handler) { errorHandler_ = std::move(handler); }
    QToolButton* button(Button which) const { return buttons_[which]; }
    // What a press of the button does.
    void press(Button which);

  private:
    void updateButtons();

    QToolButton* buttons_[ButtonCount];
    std::unique_ptr<dbview::TViewDataLink> link_;
    dbview::TViewErrorHandler errorHandler_;
};

}  // namespace dbgrid
