#include "notebook/DocumentIO.h"

#include <QDateTime>

#include <QFile>
#include <QFileInfo>
#include <functional>

#include "datamodule/NotebookSchema.h"
#include "datamodule/Settings.h"
#include "datamodule/StoredDocument.h"
#include "platform/dataset/DataSet.h"
#include "platform/richedit/RVRoundTrip.h"
#include "platform/richedit/RichViewEdit.h"
#include "platform/ui/ProgramFolder.h"
#include "platform/ui/Prompts.h"

namespace {

QByteArray blobOf(dataset::TDataSet& table, const QString& column) {
    return QByteArray::fromStdString(table.FieldByName(column.toStdString())->AsString());
}

// The placeholder file, read again only when it changed.
class Placeholder {
  public:
    static Placeholder& current() {
        static Placeholder p;
        p.refresh();
        return p;
    }

    bool hasText() const {
        if (!readable_)
            return false;
        return loaded_ ? loaded_->hasText : true;  // a table the editor may leave out
    }

    // What the editor saves after loading it, when it then reports text.
    std::optional<QByteArray> shownNative(TRichViewEdit& editor) {
        if (!shown_) {
            if (!readable_ || (loaded_ && !loaded_->hasText)) {
                shown_.emplace();
            } else if (loaded_ && loaded_->native) {
                shown_ = loaded_->native;
            } else {
                editor.loadFromBytes(bytes_);
                shown_.emplace(editor.plainTextLength() > 0 ? std::optional(editor.saveToBytes())
                                                            : std::nullopt);
            }
        }
        return *shown_;
    }

  private:
    void refresh() {
        const QString path = TDocumentIO::PlaceholderPath();
        const QFileInfo info(path);
        if (path == path_ && info.lastModified() == stamp_ && info.size() == size_)
            return;
        path_ = path;
        stamp_ = info.lastModified();
        size_ = info.size();
        QFile f(path);
        readable_ = f.open(QIODevice::ReadOnly);
        bytes_ = readable_ ? f.readAll() : QByteArray();
        loaded_ = RVRoundTrip::load(bytes_);
        shown_.reset();
    }

    QString path_;
    QDateTime stamp_;
    qint64 size_ = -1;
    bool readable_ = false;
    QByteArray bytes_;
    std::optional<RVRoundTrip::Loaded> loaded_;
    std::optional<std::optional<QByteArray>> shown_;
};

// The steps of a store: the record into edit state, a column's blob replaced, the
// record posted (or, when that fails, its changes dropped: nothing half-written stays).
bool beginEdit(dataset::TDataSet& table) {
    try {
        if (table.State() != dataset::dsEdit && table.State() != dataset::dsInsert)
            table.Edit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void writeBlob(dataset::TDataSet& table, dataset::TField& field, const QByteArray& bytes) {
    std::unique_ptr<dataset::TStream> stream = table.CreateBlobStream(field, dataset::bmWrite);
    stream->WriteBuffer(bytes.constData(), bytes.size());
}

bool post(dataset::TDataSet& table) {
    try {
        table.Post();
        return true;
    } catch (const std::exception&) {
        table.Cancel();
        return false;
    }
}

// Stores the bytes `native()` gives into the column of the current record and posts it.
bool storeBytes(dataset::TDataSet& table, const QString& column, const TSettings& settings,
                const std::function<QByteArray()>& native, QByteArray* written) {
    dataset::TField& field = *table.FieldByName(column.toStdString());
    if (!beginEdit(table)) {
        ui::Prompts::instance().showWarning(settings.ReadSetting(5));
        return false;
    }
    const QByteArray bytes = notebook::StoredDocument::encode(native());
    writeBlob(table, field, bytes);
    if (!post(table)) {
        ui::Prompts::instance().showWarning(QString::fromUtf8(TDocumentIO::kPostFailed));
        return false;
    }
    if (written)
        *written = bytes;
    return true;
}

// What the editor writes after loading `native`; the editor only where the bytes alone
// cannot tell. None, with the loader's error, for bytes the editor does not accept.
std::optional<QByteArray> editorForm(TRichViewEdit& editor, const QByteArray& native, QString& error) {
    const std::optional<RVRoundTrip::Loaded> loaded = RVRoundTrip::load(native);
    if (loaded && loaded->native)
        return loaded->native;
    if (!editor.loadFromBytes(native, &error))
        return std::nullopt;
    return editor.saveToBytes();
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
    return storeBytes(
        table, column, settings, [&editor] { return editor.saveToBytes(); }, written);
}

std::optional<QByteArray> TDocumentIO::ShownNative(TRichViewEdit& editor, dataset::TDataSet& table,
                                                   const QString& column) {
    const QByteArray stored = blobOf(table, column);
    if (const std::optional<RVRoundTrip::Loaded> loaded = RVRoundTrip::load(stored)) {
        if (!loaded->hasText)
            return Placeholder::current().shownNative(editor);
        if (loaded->native)
            return loaded->native;
    }
    LoadStored(editor, stored);
    return editor.plainTextLength() > 0 ? std::optional(editor.saveToBytes()) : std::nullopt;
}

int TDocumentIO::StoreNatives(TRichViewEdit& editor, dataset::TDataSet& table,
                              const std::vector<std::pair<QString, QByteArray>>& documents,
                              const TSettings& settings, const Refused& refused) {
    // The fields are found before the edit, so that a missing one leaves the record as it
    // was; bytes the editor does not accept store nothing.
    struct Form {
        const QString& column;
        dataset::TField* field;
        QByteArray bytes;
    };
    std::vector<Form> forms;
    for (const auto& [column, native] : documents) {
        dataset::TField* field = table.FieldByName(column.toStdString());
        QString error;
        if (std::optional<QByteArray> form = editorForm(editor, native, error)) {
            forms.push_back({column, field, std::move(*form)});
        } else if (refused) {
            refused(column, error);
        }
    }
    // One edit and one post for all of them.
    if (forms.size() > 1 && beginEdit(table)) {
        for (const Form& form : forms)
            writeBlob(table, *form.field, notebook::StoredDocument::encode(form.bytes));
        if (post(table))
            return int(forms.size());
    }
    // One by one, each with its own warning, as the record takes them.
    int stored = 0;
    for (const Form& form : forms)
        stored += storeBytes(
                      table, form.column, settings, [&form] { return form.bytes; }, nullptr)
                      ? 1
                      : 0;
    return stored;
}

bool TDocumentIO::ShowsText(dataset::TDataSet& table, const QString& column) {
    const std::optional<RVRoundTrip::Loaded> loaded = RVRoundTrip::load(blobOf(table, column));
    return (loaded ? loaded->hasText : true) || Placeholder::current().hasText();
}
