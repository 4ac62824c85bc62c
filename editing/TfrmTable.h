// The create-table dialog: numbers of columns and rows. Counts below 1 are refused.
#pragma once

#include <QDialog>

class QPushButton;
class QSpinBox;

class TfrmTable : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCountTooSmall = "表格的列数和行数都必须至少是1！";
    // Cells of all tables of a document at most, and how many more this one may take.
    static constexpr const char* kTooManyCells =
        "文档中所有表格的单元格合计不能超过%1个，这里最多还能加入%2个！";
    static QString tooManyCellsText(int room);

    explicit TfrmTable(QWidget* parent = nullptr);

    QSpinBox* se1;  // columns
    QSpinBox* se2;  // rows
    QPushButton* btnOK;
    QPushButton* btn1;

    // How many cells the table may have: what the document has room for.
    int room = 0;

    // "确定": closes with OK unless a count is below 1 or the table has more cells than
    // `room`, which is refused with a warning and leaves the dialog open.
    void btnOKClick();

  protected:
    void showEvent(QShowEvent* event) override;
};
