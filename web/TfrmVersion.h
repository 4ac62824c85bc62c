// "当前程序版本信息": the program's file version and the notebook's database version; opening
// it records the program version in the notebook (key 7).
#pragma once

#include <QDialog>

class QLineEdit;
class TSettings;

namespace web {

class TfrmVersion : public QDialog {
    Q_OBJECT
  public:
    TfrmVersion(TSettings& settings, QWidget* parent = nullptr);

    // The program version from the executable's own version data; "0.0.0.0" without one.
    static QString ProgramVersion();
    // Fills the two boxes and writes key 7; runs when the window is shown.
    void fill();

    QLineEdit* Edit1;
    QLineEdit* Edit2;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TSettings& settings_;
};

}  // namespace web
