// The column settings form: a grid over the column table (name read-only, order,
// shown). New rows are refused by the table itself. Closing after a change compacts
// the notebook and restarts the program, so the columns are built anew.
#pragma once

#include <QDialog>

#include <functional>

class Tdm;
class QPushButton;
namespace dbgrid {
class TDBGrid;
}
namespace dataset {
class TDataSource;
}

class TfrmFieldSet : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kRestartWarning = "栏目已变动，程序必须重启，请原谅！";

    // `compact` compacts the notebook without the backup question; `restart` ends the
    // program and starts it again.
    TfrmFieldSet(Tdm& dm, std::function<void()> compact, std::function<void()> restart,
                 QWidget* parent = nullptr);
    ~TfrmFieldSet() override;

    dbgrid::TDBGrid* grid() const { return grid_; }
    QPushButton* closeButton() const { return close_; }
    // The "关闭" button.
    void CloseClicked();

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    Tdm& dm_;
    std::function<void()> compact_, restart_;
    std::unique_ptr<dataset::TDataSource> source_;
    dbgrid::TDBGrid* grid_;
    QPushButton* close_;
};
