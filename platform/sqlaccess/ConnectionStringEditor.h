// The connection-string editor: a data-link file ("*.udl" in the data-link folder, or one
// browsed to) or a connection string typed or built with the "B&uild..." dialog. Passwords
// in the string are shown as a mask that stands for them as long as it is left in place.
#pragma once

#include <QDialog>
#include <QStringList>

#include "platform/sqlaccess/SqlKind.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace sqlaccess {

class TConnectionStringEditor : public QDialog {
    Q_OBJECT
  public:
    // `componentName` titles the dialog ("dm.adomysql ConnectionString").
    TConnectionStringEditor(const QString& componentName, SqlKind kind, QWidget* parent = nullptr);

    void setConnectionString(const QString& text);
    // The edited string: the typed text, or "FILE NAME=" with the data-link file's path
    // (empty when no file is given).
    QString connectionString() const;

    // Runs the dialog over `text`; true (and `text` replaced) on OK.
    static bool Edit(const QString& componentName, QString& text, QWidget* parent = nullptr,
                     SqlKind kind = skMySql);

    QRadioButton* useFile;
    QRadioButton* useString;
    QComboBox* fileName;
    QLineEdit* text;

  private:
    void browse();
    void build();
    // The typed string with the masked passwords put back.
    QString typedString() const;
    SqlKind kind_;
    QString original_, shown_;  // the string given, and as shown with its passwords masked
    QStringList passwords_;
};

}  // namespace sqlaccess
