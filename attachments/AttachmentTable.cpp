/*
 * Moves attachments between disk files and rows of one table that the caller owns, streaming the
 * bytes in both directions instead of holding a whole file in memory. Listing, importing and
 * writing out each open the table if it is closed; listing and writing out close it again, while
 * an import leaves it open. The table's filter is shared state: a listing replaces it for good, an
 * export only for its own duration.
 */
#include "attachments/AttachmentTable.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdint>
#include <memory>

#include "datamodule/Clock.h"
#include "datamodule/NotebookSchema.h"
#include "engine/TomeBlobSource.h"
#include "engine/TomeTable.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/DateTime.h"
#include "platform/dataset/Stream.h"
#include "platform/ui/Text936.h"

namespace s = notebook::schema;

namespace {

// The engine's files address their bytes with 32-bit offsets; a value must leave room
// for its own area rounding and for what compression may add to data that does not shrink.
constexpr int64_t kStoreLimit = INT32_MAX;
// One thousandth plus 1 MiB is added to the size: a file of 10,000,000 bytes asks for 10,000,000 +
// 10,000 + 1,048,576 = 11,058,576. Even an empty file therefore needs 1 MiB of room.
int64_t roomNeeded(int64_t size) {
    return size + size / 1000 + (1 << 20);
}

dataset::TDateTime toDateTime(const QDateTime& when) {
    dataset::TDateTime date = 0, time = 0;
    const QDate d = when.date();
    const QTime t = when.time();
    dataset::TryEncodeDate(d.year(), d.month(), d.day(), date);
    dataset::TryEncodeTime(t.hour(), t.minute(), t.second(), t.msec(), time);
    return date + time;
}

[[noreturn]] void fileError(const QString& path, const QString& reason) {
    dataset::DatabaseError(ui::Text936::encode(path + QStringLiteral(": ") + reason));
}

// The bytes of a file, read piece by piece as the row is written.
class TFileSource : public tome::TTomeBlobSource {
  public:
    // The file stays open as long as the source lives, and its size is taken once here, so bytes
    // appended later are not part of the attachment.
    explicit TFileSource(const QString& path) : file_(path) {
        if (!file_.open(QIODevice::ReadOnly))
            fileError(path, file_.errorString());
        size_ = file_.size();
    }
    int64_t Size() const override { return size_; }
    void Read(int64_t position, void* buffer, size_t length) override {
        // A short read counts as a failure. If the file reports no error of its own, it has become
        // shorter than the size taken at opening, hence the separate message.
        if (!file_.seek(position) || file_.read(static_cast<char*>(buffer), qint64(length)) != qint64(length))
            fileError(file_.fileName(), file_.error() == QFile::NoError
                                            ? QStringLiteral("the file has changed")
                                            : file_.errorString());
    }

  private:
    QFile file_;
    int64_t size_ = 0;
};

// Closes the table on every way out.
struct ClosedAfter {
    tome::TTomeTable& t;
    // A pending edit or insert is dropped before closing. Exceptions stop here because the
    // destructor may run while another one is unwinding the stack, and a second would end the
    // program.
    ~ClosedAfter() {
        try {
            if (t.State() == dataset::dsEdit || t.State() == dataset::dsInsert)
                t.Cancel();
            t.Close();
        } catch (...) {
        }
    }
};

}  // namespace

std::string TAttachmentTable::FilterFor(int prId, const QString& column) {
    return "pr_id=" + std::to_string(prId) + " and lang_type='" + ui::Text936::encode(column) + "'";
}

std::vector<TAttachmentInfo> TAttachmentTable::List(const std::string& filter) {
    std::vector<TAttachmentInfo> rows;
    if (!table_.Active())
        table_.Open();
    // The guard also closes a table that was already open when the call came, so a caller must not
    // count on its cursor afterwards.
    ClosedAfter closed{table_};
    table_.SetFilter(filter);
    table_.SetFiltered(!filter.empty());
    for (table_.First(); !table_.Eof(); table_.Next()) {
        TAttachmentInfo info;
        info.autoid = table_.FieldByName(s::kAttachmentId)->AsInteger();
        info.prId = table_.FieldByName(s::kAttachmentNode)->AsInteger();
        info.column = ui::Text936::decode(table_.FieldByName(s::kAttachmentColumn)->AsString());
        info.fileName = ui::Text936::decode(table_.FieldByName(s::kAttachmentFileName)->AsString());
        info.size = table_.FieldByName(s::kAttachmentBody)->BlobSize();
        rows.push_back(std::move(info));
    }
    return rows;
}

bool TAttachmentTable::Fits(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fileError(path, file.errorString());
    const QString store = QFile::decodeName(QByteArray::fromStdString(table_.DatabaseName()));
    const int64_t storeSize = QFileInfo(store).size();
    // With a store of 2,000,000,000 bytes, a file of 100,000,000 needs 101,148,576 and fits below
    // 2,147,483,647; one of 150,000,000 needs 151,198,576 and does not. The sum is 64-bit, so it
    // cannot wrap at the limit it tests.
    return storeSize + roomNeeded(file.size()) <= kStoreLimit;
}

TAttachmentTable::TImportResult TAttachmentTable::Import(const NewRow& row, const QString& path) {
    if (!table_.Active())
        table_.Open();
    if (!Fits(path))
        return TImportResult::TooLarge;
    // Opened before the try block, so that an unreadable file raises to the caller instead of
    // being reported as NotPosted, and no row has been started yet.
    auto source = std::make_shared<TFileSource>(path);
    try {
        table_.Append();
        table_.FieldByName(s::kAttachmentNode)->SetAsInteger(row.prId);
        table_.FieldByName(s::kAttachmentNodeName)
            ->SetAsString(
                ui::Text936::encode(row.nodeName, table_.FieldByName(s::kAttachmentNodeName)->Size()));
        table_.FieldByName(s::kAttachmentFileName)->SetAsString(StoredFileName(path));
        table_.FieldByName(s::kAttachmentColumn)->SetAsString(ui::Text936::encode(row.column));
        table_.FieldByName(s::kAttachmentCreated)->SetAsDateTime(toDateTime(TClock::now()));
        // The file's bytes go to the store piece by piece as the row is posted.
        table_.SetBlobSource(*table_.FieldByName(s::kAttachmentBody), std::move(source));
        table_.Post();
    } catch (const std::exception&) {
        // A failure of the cancelling itself is swallowed, so the caller still gets NotPosted.
        try {
            table_.Cancel();
        } catch (...) {
        }
        return TImportResult::NotPosted;
    }
    return TImportResult::Imported;
}

void TAttachmentTable::WriteToFile(int autoid, const QString& path) {
    const std::string remembered = table_.Filter();
    const bool wasFiltered = table_.Filtered();
    if (!table_.Active())
        table_.Open();
    ClosedAfter closed{table_};
    // Declared after the closing guard and so destroyed before it: the old filter is put back
    // while the table is still open, then the table closes. The text is held by reference, which
    // works because the remembered string is declared earlier and outlives this object.
    struct FilterBack {
        tome::TTomeTable& t;
        const std::string& text;
        bool filtered;
        ~FilterBack() {
            try {
                t.SetFilter(text);
                t.SetFiltered(filtered);
            } catch (...) {
            }
        }
    } back{table_, remembered, wasFiltered};
    table_.SetFilter("autoid=" + std::to_string(autoid));
    table_.SetFiltered(true);
    table_.First();
    // Being at the end right after First means that no row has this number.
    if (table_.Eof())
        dataset::DatabaseError("Attachment " + std::to_string(autoid) + " not found");
    std::unique_ptr<dataset::TStream> blob =
        table_.CreateBlobStream(*table_.FieldByName(s::kAttachmentBody), dataset::bmRead);
    // A half-written copy never replaces the file: the bytes go to a temporary file first,
    // piece by piece.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        fileError(path, out.errorString());
    std::string piece(1 << 20, '\0');
    // Pieces hold at most 1 MiB: 2,500,000 bytes go out as 1,048,576, 1,048,576 and 402,848. An
    // empty attachment skips the loop and still produces an empty file at the commit.
    for (int64_t left = blob->Size(); left > 0;) {
        const int64_t n = std::min<int64_t>(left, int64_t(piece.size()));
        blob->ReadBuffer(piece.data(), n);
        if (out.write(piece.data(), n) != n)
            fileError(path, out.errorString());
        left -= n;
    }
    // Only the commit puts the new file in place; leaving earlier through an error discards the
    // temporary one.
    if (!out.commit())
        fileError(path, out.errorString());
}

QString TAttachmentTable::SafeFileName(const QString& name) {
    QString plain = name;
    plain.replace(QLatin1Char('\\'), QLatin1Char('/'));
    plain = plain.section(QLatin1Char('/'), -1);
    // Cutting at the NUL comes before the test for dots, since ".." followed by a NUL and more
    // text only becomes ".." here.
    const qsizetype nul = plain.indexOf(QChar(0));
    if (nul >= 0)
        plain.truncate(nul);
    // Names left empty, such as that of "dir/", share the fallback with the dot names.
    if (plain == QLatin1String(".") || plain == QLatin1String(".."))
        plain.clear();
    return plain.isEmpty() ? QStringLiteral("attachment") : plain;
}

std::string TAttachmentTable::StoredFileName(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const int width = s::kAttachmentFileNameBytes;
    if (ui::Text936::byteLength(name) <= static_cast<size_t>(width))
        return ui::Text936::encode(name);
    // An extension counts only if it is at most 16 characters with its dot and does not start the
    // name: ".profile" has none, and a long tail after a dot is cut like ordinary text.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
    // Widths are counted in encoded bytes, not characters, since a Chinese character takes two in
    // code page 936. For ".html" five bytes are set aside and the stem gets the rest.
    const size_t room = width - ui::Text936::byteLength(ext);
    return ui::Text936::encode(name.left(name.size() - ext.size()), room) + ui::Text936::encode(ext);
}
