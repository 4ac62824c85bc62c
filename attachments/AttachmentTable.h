// The attachment table of the attachment store (`ttFuJ`): listing a node's attachments of
// one column, importing a file into a new row and writing a row's bytes to a file. No
// widgets: the attachment box, the manager and the command-line tool share it.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace tome {
class TTomeTable;
}

// One listed attachment.
struct TAttachmentInfo {
    int autoid = 0;
    int prId = 0;
    QString column;
    QString fileName;
    int64_t size = 0;
};

class TAttachmentTable {
  public:
    // Warning after a row that could not be posted (after the file's full path).
    static constexpr const char* kImportFailed = "导入失败!";
    // Refusal of a file larger than the store can still hold (after the file's full path).
    static constexpr const char* kTooLarge = "文件太大，附件库放不下，没有导入!";

    explicit TAttachmentTable(tome::TTomeTable& table) : table_(table) {}

    // The filter of one node's attachments of one column.
    static std::string FilterFor(int prId, const QString& column);
    // The table's rows under `filter` (none: all rows), in table order; the table is closed
    // afterwards and keeps the filter.
    std::vector<TAttachmentInfo> List(const std::string& filter);

    // The row an import adds.
    struct NewRow {
        int prId = 0;
        QString nodeName;
        QString column;
    };
    enum class TImportResult { Imported, TooLarge, NotPosted };
    // Whether the store can still hold the file; a file that cannot be read raises.
    bool Fits(const QString& path) const;
    // Appends a row for the file and posts it. A file that cannot be read raises; a file
    // the store cannot hold is refused before anything is written; a row that cannot be
    // posted is cancelled.
    TImportResult Import(const NewRow& row, const QString& path);

    // Writes the bytes of attachment `autoid` to `path`, replacing the file only once all
    // bytes are written. The table's filter is kept; the table is closed afterwards.
    void WriteToFile(int autoid, const QString& path);

    // The name an attachment copy may take inside a folder: its last plain component, so
    // that no separator, "..", absolute path or NUL leads out of the folder.
    static QString SafeFileName(const QString& name);
    // The file name as stored: the name without folder, shortened (extension kept) to the
    // field's width.
    static std::string StoredFileName(const QString& path);

  private:
    tome::TTomeTable& table_;
};
