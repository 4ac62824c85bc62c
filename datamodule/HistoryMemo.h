// The history memo under the editors: the notebook's and the workbench's non-modal
// messages. Read-only; its menu clears it or copies all of it, as a double click does.
#pragma once

#include <QPlainTextEdit>

class THistoryMemo : public QPlainTextEdit {
  public:
    explicit THistoryMemo(QWidget* parent = nullptr);

    // Selects the whole text and puts it on the clipboard.
    void copyAll();

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
