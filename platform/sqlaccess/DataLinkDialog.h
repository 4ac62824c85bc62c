// The "B&uild..." dialog of the connection-string editor: the server's kind, host, port,
// user, password and database, with "Test connection".
#pragma once

#include <QDialog>

#include "platform/sqlaccess/SqlKind.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace sqlaccess {

class TDataLinkDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TDataLinkDialog(SqlKind kind, QWidget* parent = nullptr);

    void setConnectionString(const QString& text);
    QString connectionString() const;
    // Opens and closes a connection with the string; the outcome in a message box.
    void testConnection();

    QComboBox* provider;
    QLineEdit *host, *user, *password, *database;
    QSpinBox* port;

  private:
    SqlKind kind_;
};

}  // namespace sqlaccess
