// "导出所有文档" and "导入所有文档": the whole tree as "list.txt" and every shown column's
// document with text as "<pr_id>_<column>.bin" in the export folder, and back.
#pragma once

#include <QString>

#include "exchange/ExchangeWidgets.h"

class TBulkExchange {
  public:
    static constexpr const char* kListFile = "list.txt";
    static constexpr const char* kListMissing = "文件不存在!节点信息没有更新!";
    static constexpr const char* kUpdating = "请稍候，正在更新节点信息。";
    static constexpr const char* kUpdated = "节点信息更新完毕。";

    explicit TBulkExchange(const TExchangeWidgets& w) : w_(w) {}

    // The menu commands: confirmation, the work, the closing message.
    void ExportAll();
    void ImportAll();

    // Writes the listing and the documents into `folder` (ending in "/"); the number of
    // document files written. A write error raises; a load error is a memo line.
    int ExportTo(const QString& folder);
    // Replaces the tree by the folder's listing. A missing listing is a warning and leaves
    // the tree (true); a listing that cannot be imported whole is the warning of key 5
    // before anything is deleted (false).
    bool ImportTree(const QString& folder);
    // Stores the folder's documents into the nodes of matching ids; the number stored.
    int ImportDocuments(const QString& folder);

    static QString ExportedMessage(int count);
    static QString ImportedMessage(int count);
    static QString DocumentFile(const QString& folder, int prId, const QString& column);

  private:
    // Shows the bar at 0 / sets it / hides it; the loops' pacer repaints it.
    void startProgress();
    void setProgress(int recNo, int count);
    void endProgress();
    void failTree();

    TExchangeWidgets w_;
};
