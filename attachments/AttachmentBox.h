// The attachment box under the tree: the list of the current node's attachments of the
// current column, its context menu, and the commands import, export, open and manager.
#pragma once

#include <QObject>
#include <QString>

#include "attachments/AttachmentTable.h"
#include "attachments/AttachmentWidgets.h"

class QListWidget;
class QMenu;

class TAttachmentBox : public QObject {
    Q_OBJECT
  public:
    static constexpr const char* kNotFound = "没有找到！";
    static constexpr int kOpenHeight = 100;

    explicit TAttachmentBox(const TAttachmentWidgets& w, QObject* parent = nullptr);

    // Whether the open notebook has an attachment store.
    bool available() const;
    // Lists the current node's attachments of `column` and sizes the box.
    void RefreshAttachmentList(const QString& column);
    void RefreshAttachmentList() { RefreshAttachmentList(w_.currentColumn()); }
    // Empties and closes the box (another notebook is being opened).
    void Clear();
    // Item data: the row's autoid as text, and (here) the picture's index.
    static constexpr int kIconIndexRole = Qt::UserRole + 1;

    // "导入附件", "导入", "插入附件": several files into the current node and column.
    void Import();
    // "导出": the selected attachment to a file the user chooses.
    void Export();
    // "打开(双击)": a copy in the temporary folder, opened with its default application.
    void Open();
    // "附件管理": the manager window, then a fresh list.
    void ShowManager();

    QListWidget* list() const { return LV_; }
    QMenu* popupMenu() const { return pop_; }
    // The box's height: 0 while it is closed.
    int boxHeight() const { return height_; }
    void setBoxHeight(int height);

  private:
    // The autoid and file name of the selected item; false when none is selected.
    bool selected(int& autoid, QString& fileName) const;

    TAttachmentWidgets w_;
    TAttachmentTable table_;
    QListWidget* LV_;
    QMenu* pop_;
    int height_ = 0;
    int userHeight_ = 0;  // given with the splitter; 0: none
};
