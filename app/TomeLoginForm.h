// The password prompt of an encrypted database, as the engine asks for it: the file
// name, a masked password field, OK and Cancel.
#pragma once

#include <QDialog>

#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TTomeLoginForm : public QDialog {
    Q_OBJECT
  public:
    explicit TTomeLoginForm(const QString& databaseName, QWidget* parent = nullptr);

    QFrame* BackPanel;
    QLabel *DatabaseLabel, *PasswordLabel;
    QLineEdit *DatabaseEdit, *PasswordEdit;
    QPushButton *OkButton, *CancelButton;

    // Shows the form; the entered password when closed with OK.
    static std::optional<QString> Execute(const QString& databaseName, QWidget* parent = nullptr);
};
