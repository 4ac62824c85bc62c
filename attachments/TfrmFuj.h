// The attachment manager ("附件管理"): a grid over the attachment table with a navigator,
// the switch between the current node's attachments and all of them, and deleting the
// current attachment.
#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QPushButton;
class Tdm;
namespace dataset {
class TDataSource;
}
namespace dbgrid {
class TDBGrid;
class TDBNavigator;
}  // namespace dbgrid

class TfrmFuj : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kDeleteQuestion = "确认要删除当前附件吗？";

    explicit TfrmFuj(Tdm& dm, QWidget* parent = nullptr);
    ~TfrmFuj() override;

    // Switches between every attachment of the store and the current node's of the column.
    void ShowAllChanged(bool all);
    // "删除当前附件".
    void DeleteClicked();

    dbgrid::TDBGrid* grid() const { return grid_; }
    dbgrid::TDBNavigator* navigator() const { return navigator_; }
    QCheckBox* showAll() const { return showAll_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* exitButton() const { return exit_; }

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    Tdm& dm_;
    std::unique_ptr<dataset::TDataSource> source_;
    dbgrid::TDBGrid* grid_;
    dbgrid::TDBNavigator* navigator_;
    QCheckBox* showAll_;
    QPushButton* delete_;
    QPushButton* exit_;
};
