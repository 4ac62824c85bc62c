// The password form: current password, new password twice. OK sets, changes or (with
// both new fields empty) removes the notebook's password.
#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class TSettings;
class Tdm;

class TfrmChangePWD : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kChanged = "数据库更改成功！";
    static constexpr const char* kFailed = "更改数据库密码失败，密码未更改！";

    TfrmChangePWD(Tdm& dm, TSettings& settings, QWidget* parent = nullptr);

    QLineEdit* edt0;
    QGroupBox* gb1;
    QLineEdit *edt1, *edt2;
    QPushButton *btnOK, *btnCancel;

    // "确定(&O)".
    void btnOKClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void newPasswordChanged();

    Tdm& dm_;
    TSettings& settings_;
};
