// The connection-string editor: a data-link file ("*.udl" in the data-link folder, or one
// browsed to) or a connection string typed or built with the "B&uild..." dialog.
#pragma once

#include <QDialog>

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
    SqlKind kind_;
};

}  // namespace sqlaccess
