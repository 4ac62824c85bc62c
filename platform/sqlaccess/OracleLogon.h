// The Oracle logon dialog bound to a session: user name, password and database (with the
// known databases and the logon history, kept without passwords in the workbench's
// settings file). It retries failed logons itself, up to three times.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace sqlaccess {

class TOracleSession;

class TOracleLogon : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Scrivora-Oracle登录";
    static constexpr int kRetries = 3;

    TOracleLogon(TOracleSession& session, QWidget* parent = nullptr);

    // Shows the dialog over the session's logon values; the session is logged on when the
    // user confirmed valid values.
    static void Execute(TOracleSession& session, QWidget* parent = nullptr);

    // Takes the fields into the session and logs on; false (message shown) on failure.
    bool tryLogOn();

    QComboBox* user;
    QLineEdit* password;
    QComboBox* database;

    // The history file; empty: the workbench's settings file.
    static QString historyFile();

  private:
    void remember();
    TOracleSession& session_;
    int attempts_ = 0;
};

}  // namespace sqlaccess
