// The link dialog: the text shown in the document and the link target, which can be
// chosen as a local file.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmUrl : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmUrl(QWidget* parent = nullptr);

    QLineEdit* edtTitle;
    QLineEdit* edtURL;
    QPushButton* openFile;
    QPushButton* Button1;
    QPushButton* Button2;

    // "链接到本地文件": a chosen file becomes the target; an empty title then takes the
    // file-name part of the target, chosen or not.
    void openFileClick();

    // The part of `target` after its last path delimiter ("\", ":", and "/" in an
    // absolute local path).
    static QString fileNamePart(const QString& target);

  protected:
    void showEvent(QShowEvent* event) override;
};
