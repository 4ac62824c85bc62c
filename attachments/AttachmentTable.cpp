#include "attachments/AttachmentTable.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdint>

#include "datamodule/Clock.h"
#include "datamodule/NotebookSchema.h"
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

// Closes the table on every way out.
struct ClosedAfter {
    tome::TTomeTable& t;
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
    return storeSize + roomNeeded(file.size()) <= kStoreLimit;
}

TAttachmentTable::TImportResult TAttachmentTable::Import(const NewRow& row, const QString& path) {
    if (!table_.Active())
        table_.Open();
    if (!Fits(path))
        return TImportResult::TooLarge;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fileError(path, file.errorString());
    // The bytes go from the file into one buffer and from there into the blob.
    std::string bytes(static_cast<size_t>(file.size()), '\0');
    if (file.read(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        fileError(path, file.errorString());
    file.close();

    try {
        table_.Append();
        table_.FieldByName(s::kAttachmentNode)->SetAsInteger(row.prId);
        table_.FieldByName(s::kAttachmentNodeName)
            ->SetAsString(
                ui::Text936::encode(row.nodeName, table_.FieldByName(s::kAttachmentNodeName)->Size()));
        table_.FieldByName(s::kAttachmentFileName)->SetAsString(StoredFileName(path));
        table_.FieldByName(s::kAttachmentColumn)->SetAsString(ui::Text936::encode(row.column));
        table_.FieldByName(s::kAttachmentCreated)->SetAsDateTime(toDateTime(TClock::now()));
        {
            std::unique_ptr<dataset::TStream> stream =
                table_.CreateBlobStream(*table_.FieldByName(s::kAttachmentBody), dataset::bmWrite);
            stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        }
        bytes = std::string();
        table_.Post();
    } catch (const std::exception&) {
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
    if (table_.Eof())
        dataset::DatabaseError("Attachment " + std::to_string(autoid) + " not found");
    const std::string bytes = table_.FieldByName(s::kAttachmentBody)->AsString();
    // A half-written copy never replaces the file: the bytes go to a temporary file first.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        fileError(path, out.errorString());
    constexpr size_t kChunk = 1 << 20;
    for (size_t at = 0; at < bytes.size(); at += kChunk) {
        const qint64 n = static_cast<qint64>(std::min(kChunk, bytes.size() - at));
        if (out.write(bytes.data() + at, n) != n)
            fileError(path, out.errorString());
    }
    if (!out.commit())
        fileError(path, out.errorString());
}

QString TAttachmentTable::SafeFileName(const QString& name) {
    QString plain = name;
    plain.replace(QLatin1Char('\\'), QLatin1Char('/'));
    plain = plain.section(QLatin1Char('/'), -1);
    const qsizetype nul = plain.indexOf(QChar(0));
    if (nul >= 0)
        plain.truncate(nul);
    if (plain == QLatin1String(".") || plain == QLatin1String(".."))
        plain.clear();
    return plain.isEmpty() ? QStringLiteral("attachment") : plain;
}

std::string TAttachmentTable::StoredFileName(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const int width = s::kAttachmentFileNameBytes;
    if (ui::Text936::byteLength(name) <= static_cast<size_t>(width))
        return ui::Text936::encode(name);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
    const size_t room = width - ui::Text936::byteLength(ext);
    return ui::Text936::encode(name.left(name.size() - ext.size()), room) + ui::Text936::encode(ext);
}
