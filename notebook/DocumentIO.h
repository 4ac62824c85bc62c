// Loading a column's document from the current record into the editor and storing the
// editor's document back, in the stored document format.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class TRichViewEdit;
class TSettings;
namespace dataset {
class TDataSet;
}

class TDocumentIO {
  public:
    // The warning after a failed post of a document.
    static constexpr const char* kPostFailed = "保存出错，请：系统→压缩和重整数据库！";

    // Loads the column's document of the current record; a document without text is
    // replaced by the placeholder. False when the stored bytes were not accepted or the
    // placeholder stands in.
    static bool LoadDocument(TRichViewEdit& editor, dataset::TDataSet& table, const QString& column);
    // The same for stored bytes already read.
    static bool LoadStored(TRichViewEdit& editor, const QByteArray& stored);
    // Stores the editor's whole document into the column of the current record and posts
    // it; false (after its warning) when the record cannot be edited or posted. The bytes
    // stored go to `written` when given.
    static bool StoreDocument(TRichViewEdit& editor, dataset::TDataSet& table, const QString& column,
                              const TSettings& settings, QByteArray* written = nullptr);
    // The native bytes the editor holds after LoadDocument of the column of the current
    // record, when it then reports text; none when it shows no text. The editor is used
    // only for a document its bytes alone cannot tell, and is then left holding it.
    static std::optional<QByteArray> ShownNative(TRichViewEdit& editor, dataset::TDataSet& table,
                                                 const QString& column);
    // Called for a document the editor does not accept: its column and the loader's error.
    using Refused = std::function<void(const QString& column, const QString& error)>;
    // StoreDocument, for several columns of the current record, of the editor's document
    // after loading each one's native bytes; one edit and one post for all, and where the
    // record does not take them together, each column on its own. Bytes the editor does not
    // accept store nothing. The editor is used only for a document the bytes alone cannot
    // tell. The number stored.
    static int StoreNatives(TRichViewEdit& editor, dataset::TDataSet& table,
                            const std::vector<std::pair<QString, QByteArray>>& documents,
                            const TSettings& settings, const Refused& refused);
    // Whether the column's document of the current record, as the editor would show it
    // (the placeholder for one without text), has text. Reads without an editor.
    static bool ShowsText(dataset::TDataSet& table, const QString& column);

    // The placeholder document's path in the program folder.
    static QString PlaceholderPath();
};
