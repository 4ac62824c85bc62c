// The create-table dialog: numbers of columns and rows. Counts below 1 are refused.
#pragma once

#include <QDialog>

class QPushButton;
class QSpinBox;

class TfrmTable : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCountTooSmall = "表格的列数和行数都必须至少是1！";

    explicit TfrmTable(QWidget* parent = nullptr);

    QSpinBox* se1;  // columns
    QSpinBox* se2;  // rows
    QPushButton* btnOK;
    QPushButton* btn1;

    // "确定": closes with OK unless a count is below 1, which is refused with a warning
    // and leaves the dialog open.
    void btnOKClick();

  protected:
    void showEvent(QShowEvent* event) override;
};
