// The non-modal find dialog and find-and-replace dialog: find text, replacement text,
// match case, whole word, direction, and the buttons that raise the searches. The dialog
// keeps its texts and options between uses; "取消" only hides it.
#pragma once

#include <QDialog>

#include "platform/richedit/RichViewEdit.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFindReplaceDialog : public QDialog {
    Q_OBJECT
  public:
    enum class Kind { Find, Replace };

    TFindReplaceDialog(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    QString findText() const;
    void setFindText(const QString& text);
    QString replaceText() const;
    // The options as the editor's search takes them; a replace dialog always searches down.
    TRVSearchOptions options() const;

    QLineEdit* edtFind;
    QLineEdit* edtReplace = nullptr;  // replace dialog only
    QCheckBox* chkMatchCase;
    QCheckBox* chkWholeWord;
    QGroupBox* grpDirection;
    QRadioButton* rbUp;
    QRadioButton* rbDown;
    QPushButton* btnFindNext;
    QPushButton* btnReplace = nullptr;     // replace dialog only
    QPushButton* btnReplaceAll = nullptr;  // replace dialog only
    QPushButton* btnCancel;

    // Shows the dialog beside its window, raised and with the find text selected.
    void showDialog();

  signals:
    void find();
    void replace();
    void replaceAll();

  private:
    void updateButtons();

    Kind kind_;
};
