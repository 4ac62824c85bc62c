#include "notebook/DocumentIO.h"

#include <QDateTime>

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "datamodule/NotebookSchema.h"
#include "datamodule/Settings.h"
#include "datamodule/StoredDocument.h"
#include "platform/dataset/DataSet.h"
#include "platform/richedit/RVStream.h"
#include "platform/richedit/RichViewEdit.h"
#include "platform/ui/ProgramFolder.h"
#include "platform/ui/Prompts.h"

namespace {

QByteArray blobOf(dataset::TDataSet& table, const QString& column) {
    return QByteArray::fromStdString(table.FieldByName(column.toStdString())->AsString());
}

// Whether the editor would report text for the document: the editor also counts the
// paragraph breaks it keeps around a table.
bool modelHasText(const QByteArray& bytes) {
    TRVStyle sheet;
    RVDocModel doc;
    if (!RVStream::read(bytes, sheet, doc))
        return false;
    return !doc.plainText().isEmpty() ||
           std::any_of(doc.blocks.begin(), doc.blocks.end(), [](const RVBlock& b) { return b.isTable(); });
}

// Whether the placeholder has text; remembered per file, size and modification time.
bool placeholderHasText() {
    static QString path;
    static QDateTime stamp;
    static qint64 size = -1;
    static bool hasText = false;
    const QString current = TDocumentIO::PlaceholderPath();
    const QFileInfo info(current);
    if (current != path || info.lastModified() != stamp || info.size() != size) {
        path = current;
        stamp = info.lastModified();
        size = info.size();
        QFile f(current);
        hasText = f.open(QIODevice::ReadOnly) && modelHasText(f.readAll());
    }
    return hasText;
}

}  // namespace

QString TDocumentIO::PlaceholderPath() {
    return ui::ProgramFolder::path() + QString::fromUtf8(notebook::schema::kPlaceholderFile);
}

bool TDocumentIO::LoadDocument(TRichViewEdit& editor, dataset::TDataSet& table, const QString& column) {
    return LoadStored(editor, blobOf(table, column));
}

bool TDocumentIO::LoadStored(TRichViewEdit& editor, const QByteArray& stored) {
    bool accepted = editor.loadFromBytes(stored);
    if (editor.plainTextLength() == 0) {
        if (!editor.loadFromFile(PlaceholderPath()))
            editor.clearDocument();
        accepted = false;
    }
    // The editor lays the document out as it is shown (and where a position inside it is
    // asked for); a full layout up front would only delay the display of long documents.
    editor.viewport()->update();
    return accepted;
}

bool TDocumentIO::StoreDocument(TRichViewEdit& editor, dataset::TDataSet& table, const QString& column,
                                const TSettings& settings, QByteArray* written) {
    dataset::TField& field = *table.FieldByName(column.toStdString());
    try {
        if (table.State() != dataset::dsEdit && table.State() != dataset::dsInsert)
            table.Edit();
    } catch (const std::exception&) {
        ui::Prompts::instance().showWarning(settings.ReadSetting(5));
        return false;
    }
    const QByteArray bytes = notebook::StoredDocument::encode(editor.saveToBytes());
    {
        std::unique_ptr<dataset::TStream> stream = table.CreateBlobStream(field, dataset::bmWrite);
        stream->WriteBuffer(bytes.constData(), bytes.size());
    }
    try {
        table.Post();
    } catch (const std::exception&) {
        // Nothing half-written stays behind in the record.
        table.Cancel();
        ui::Prompts::instance().showWarning(QString::fromUtf8(kPostFailed));
        return false;
    }
    if (written)
        *written = bytes;
    return true;
}

bool TDocumentIO::ShowsText(dataset::TDataSet& table, const QString& column) {
    const QByteArray bytes = blobOf(table, column);
    return modelHasText(bytes) || placeholderHasText();
}
