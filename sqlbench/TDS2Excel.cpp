/*
 * Writes a data set as a binary Excel worksheet. SaveAsExcel asks for the name, WriteFile replaces
 * the file and Write produces the records: a start, the code page, an optional header row, one
 * cell record per value and an end. Cells go to the position in row_ and column_, which next()
 * must advance once after each cell. Bytes gather in pending_ and reach the device through
 * flush(). SQL results take a faster path that reads stored bytes instead of field values; both
 * paths share the same cell writers.
 */
#include "sqlbench/TDS2Excel.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DateTimeText.h"
#include "platform/dataset/FieldTypeInfo.h"
#include "platform/sqlaccess/SqlResultDataSet.h"
#include "platform/ui/Prompts.h"

namespace {

// Record ids; each record starts with its id and the length of its body, two bytes each.
constexpr uint16_t kBof = 0x0809, kCodePage = 0x0042, kBlank = 0x0201, kRk = 0x027E, kNumber = 0x0203,
                   kLabel = 0x0204, kEof = 0x000A;
constexpr uint16_t kMaxRow = 65535;
// A record's length field has 16 bits and a label has 8 bytes before its text: 8 + 65527 = 65535,
// the largest length that fits.
constexpr size_t kMaxLabel = 65527;
constexpr size_t kBlock = 64 * 1024;
constexpr size_t kMaxDayTexts = 1 << 16;

// Low byte first, whatever the byte order of the machine.
void put16(char* at, uint16_t v) {
    at[0] = char(v & 0xff);
    at[1] = char(v >> 8);
}

void put32(char* at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = char((v >> (8 * i)) & 0xff);
}

// Length of the longest prefix of GBK / GB18030 bytes within `limit` that ends between
// characters.
size_t characterCut(std::string_view text, size_t limit) {
    size_t at = 0;
    while (at < text.size()) {
        const auto lead = uint8_t(text[at]);
        size_t width = 1;
        if (lead >= 0x81 && lead <= 0xfe && at + 1 < text.size()) {
            const auto second = uint8_t(text[at + 1]);
            // A second byte from 0x30 to 0x39 marks a four-byte GB18030 character; otherwise the
            // character has two bytes. A lead byte at the very end of the text counts as one.
            width = second >= 0x30 && second <= 0x39 ? 4 : 2;
        }
        // With two-byte characters throughout and a limit of 65527, the walk stops at 65526,
        // because the next character would end at 65528.
        if (at + width > limit)
            break;
        at += width;
    }
    return at;
}

// The integer a stored value form of `type` holds (as the field reads it).
int64_t storedInteger(dataset::TFieldType type, std::string_view bytes) {
    // Zero filling lets a value shorter than eight bytes be read without leaving the buffer, and
    // copying avoids unaligned access.
    unsigned char v[8] = {};
    std::memcpy(v, bytes.data(), std::min(bytes.size(), sizeof v));
    switch (type) {
        // Signedness matters: the bytes FF FF give -1 here but 65535 as ftWord.
        case dataset::ftSmallint: {
            int16_t i;
            std::memcpy(&i, v, 2);
            return i;
        }
        case dataset::ftWord: {
            uint16_t i;
            std::memcpy(&i, v, 2);
            return i;
        }
        default: {
            int32_t i;
            std::memcpy(&i, v, 4);
            return i;
        }
    }
}

double storedFloat(std::string_view bytes) {
    unsigned char v[8] = {};
    std::memcpy(v, bytes.data(), std::min(bytes.size(), sizeof v));
    double d;
    std::memcpy(&d, v, 8);
    return d;
}

}  // namespace

// Names only the limits that were hit. With both counts at zero the list would be empty, so the
// caller checks them first.
QString TDS2Excel::CutMessage(int rowsCut, int cellsCut) {
    QStringList parts;
    if (rowsCut > 0)
        parts << QStringLiteral("超出65535行的%1行没有写入").arg(rowsCut);
    if (cellsCut > 0)
        parts << QStringLiteral("%1个单元格的文本超过65527字节，已截断").arg(cellsCut);
    return QStringLiteral("工作表放不下全部结果：") + parts.join(QStringLiteral("；")) + QStringLiteral("。");
}

// Records are gathered in blocks of about 64 KiB: one write per record would cost a system
// call per cell.
void TDS2Excel::record(uint16_t id, const char* body, uint16_t length, std::string_view tail) {
    char head[4];
    put16(head, id);
    put16(head + 2, uint16_t(length + tail.size()));
    pending_.append(head, 4);
    pending_.append(body, length);
    pending_.append(tail);
    // Flushing at this point keeps less than one block pending between records.
    if (pending_.size() >= kBlock)
        flush();
}

void TDS2Excel::flush() {
    // A short write counts as an error too, since the rest of the block would be missing from the
    // sheet.
    if (!pending_.empty() && out_->write(pending_.data(), qint64(pending_.size())) != qint64(pending_.size()))
        throw std::runtime_error(out_->errorString().toStdString());
    pending_.clear();
}

// Fills the first six bytes of a cell body; the value follows from offset 6.
void TDS2Excel::cellHeader(char* body) const {
    put16(body, row_);
    put16(body + 2, column_);
    put16(body + 4, 0);
}

void TDS2Excel::next() {
    // With three columns lastColumn_ is 2, so the cell after row 0, column 2 is row 1, column 0.
    if (column_ == lastColumn_) {
        column_ = 0;
        ++row_;
    } else {
        ++column_;
    }
}

void TDS2Excel::writeLabel(std::string_view text) {
    size_t length = text.size();
    if (length > kMaxLabel) {
        // Cutting at the bare limit could leave half a character at the end. The cell is counted
        // for the message to the user.
        length = characterCut(text, kMaxLabel);
        ++cellsCut_;
    }
    char body[8];
    cellHeader(body);
    put16(body + 6, uint16_t(length));
    record(kLabel, body, 8, text.substr(0, length));
}

void TDS2Excel::writeInteger(int64_t value) {
    char body[14];
    cellHeader(body);
    // The short form has 30 bits for a signed integer, from -2^29 to 2^29 - 1. Larger values are
    // written as a double.
    if (value >= -536870912 && value <= 536870911) {
        // The low two bits are the type mark, so 7 becomes 7 * 4 + 2 = 30. The shift is done
        // unsigned so that negative values keep their bit pattern: -1 gives 0xFFFFFFFE.
        put32(body + 6, (uint32_t(int32_t(value)) << 2) | 2u);
        record(kRk, body, 10);
        return;
    }
    writeNumber(double(value));
}

void TDS2Excel::writeNumber(double value) {
    char body[14];
    cellHeader(body);
    std::memcpy(body + 6, &value, 8);
    record(kNumber, body, 14);
}

void TDS2Excel::writeBlank() {
    char body[6];
    cellHeader(body);
    record(kBlank, body, 6);
}

void TDS2Excel::writeField(int index) {
    const dataset::TField& field = *dataSet_.Field(index);
    // Tested before the type, so a null number becomes a blank cell and not a zero.
    if (field.IsNull()) {
        writeBlank();
        return;
    }
    switch (field.DataType()) {
        case dataset::ftSmallint:
        case dataset::ftInteger:
        case dataset::ftWord:
        case dataset::ftAutoInc:
            writeInteger(field.AsLargeInt());
            return;
        case dataset::ftFloat:
        case dataset::ftCurrency:
        case dataset::ftBCD:
            writeNumber(field.AsFloat());
            return;
        default:
            writeLabel(field.AsString());
    }
}

// The same cell read straight from the result's stored value forms: no field buffers or
// values per cell. Types without a plain value form go through the field.
void TDS2Excel::writeStored(const sqlaccess::TSqlResultDataSet& result, int row, int index) {
    const dataset::TField& field = *dataSet_.Field(index);
    const dataset::TFieldType type = field.DataType();
    // Blobs go through the field, which reads the current record; the caller keeps the data set on
    // the same row.
    if (field.IsBlob()) {
        writeField(index);
        return;
    }
    std::string_view bytes;
    // FieldNo counts from 1, stored columns from 0. No bytes means a blank cell.
    if (!result.CellBytes(row, field.FieldNo() - 1, bytes)) {
        writeBlank();
        return;
    }
    switch (type) {
        case dataset::ftSmallint:
        case dataset::ftInteger:
        case dataset::ftWord:
        case dataset::ftAutoInc:
            writeInteger(storedInteger(type, bytes));
            return;
        case dataset::ftFloat:
        case dataset::ftCurrency:
        case dataset::ftBCD:
            writeNumber(storedFloat(bytes));
            return;
        case dataset::ftDate: {
            // Results hold few distinct days: each is formatted once.
            const auto day = int32_t(storedInteger(type, bytes));
            auto found = dayTexts_.find(day);
            if (found == dayTexts_.end()) {
                // Bounds the memory for results with very many distinct days: at 65536 texts the
                // cache starts afresh, which costs only repeated formatting.
                if (dayTexts_.size() >= kMaxDayTexts)
                    dayTexts_.clear();
                found = dayTexts_
                            .emplace(day, dataset::DateToStr(
                                              dataset::TimeStampToDateTime(dataset::TTimeStamp{0, day})))
                            .first;
            }
            writeLabel(found->second);
            return;
        }
        case dataset::ftDateTime:
            // The stored form is a count of milliseconds held as a double, so it is converted in
            // two steps before formatting.
            writeLabel(dataset::DateTimeToStr(
                dataset::TimeStampToDateTime(dataset::MSecsToTimeStamp(storedFloat(bytes)))));
            return;
        default:
            break;
    }
    if (dataset::IsStringType(type)) {
        // A text field reads up to its size and its first NUL.
        bytes = bytes.substr(0, std::min(bytes.size(), size_t(field.DataSize())));
        // Without a NUL, find returns npos and the whole text is kept.
        writeLabel(bytes.substr(0, bytes.find('\0')));
        return;
    }
    writeLabel(field.AsString());
}

void TDS2Excel::Write(QIODevice& out, bool withHeader) {
    out_ = &out;
    column_ = row_ = 0;
    // Counted anew for each sheet; SaveAsExcel reads both after the write.
    rowsCut_ = cellsCut_ = 0;
    lastColumn_ = std::max(0, dataSet_.FieldCount() - 1);
    const char bof[8] = {0, 0, 0x10, 0, 0, 0, 0, 0};
    record(kBof, bof, 8);
    // Code page 936, so that every reader shows the texts as they are.
    char codePage[2];
    put16(codePage, 936);
    record(kCodePage, codePage, 2);
    if (withHeader) {
        for (int i = 0; i < dataSet_.FieldCount(); ++i) {
            writeLabel(dataSet_.Field(i)->FieldName());
            next();
        }
    }
    // Null for other kinds of data set, which then use the field path.
    const auto* stored = dynamic_cast<const sqlaccess::TSqlResultDataSet*>(&dataSet_);
    // Room for an almost full block plus the largest record, so the buffer need not grow while the
    // rows are written.
    pending_.reserve(kBlock + kMaxLabel + 16);
    dayTexts_.clear();
    // Keeps attached controls from following the walk through the records; the bookmark brings the
    // user's row back afterwards.
    dataSet_.DisableControls();
    const dataset::TBookmark bookmark = dataSet_.GetBookmark();
    try {
        bool full = false;
        for (dataSet_.First(); !dataSet_.Eof(); dataSet_.Next()) {
            // Rows that no longer fit are still visited, but only to be counted. With a header in
            // row 0, 65535 records fit, so a result of 65540 reports 5.
            if (full) {
                ++rowsCut_;
                continue;
            }
            // RecNo counts from 1, the stored rows from 0.
            const int row = stored ? dataSet_.RecNo() - 1 : -1;
            for (int i = 0; i < dataSet_.FieldCount(); ++i) {
                if (stored)
                    writeStored(*stored, row, i);
                else
                    writeField(i);
                next();
            }
            // After the row numbered 65535 the row field would wrap over row 0.
            full = row_ == 0 && column_ == 0;
        }
        // The end record has no body. The flush after it sends what is left of the last, partly
        // filled block.
        record(kEof, nullptr, 0);
        flush();
    } catch (...) {
        // Leftover bytes must not open the next sheet written by the same object.
        pending_.clear();
        dataSet_.EnableControls();
        throw;
    }
    if (!bookmark.empty() && dataSet_.BookmarkValid(bookmark))
        dataSet_.GotoBookmark(bookmark);
    dataSet_.EnableControls();
    out_ = nullptr;
}

void TDS2Excel::WriteFile(const QString& fileName, bool withHeader) {
    if (QFile::exists(fileName) && !QFile::remove(fileName))
        throw std::runtime_error(QStringLiteral("Cannot delete \"%1\"").arg(fileName).toStdString());
    QFile file(fileName);
    // Unbuffered because pending_ already gathers the bytes; a second buffer would only copy them
    // again.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw std::runtime_error(
            QStringLiteral("Cannot create \"%1\": %2").arg(fileName, file.errorString()).toStdString());
    Write(file, withHeader);
}

bool TDS2Excel::SaveAsExcel(bool withHeader, ui::FileDialogSpec& dialog) {
    dialog.filter = QStringLiteral("Excel文档|*.xls");
    const std::optional<ui::FileChoice> choice = ui::Prompts::instance().saveFile(dialog);
    // A cancelled dialog is no error: nothing is written, and the caller skips its question about
    // opening the file.
    if (!choice || choice->files.isEmpty())
        return false;
    QString fileName = choice->files.first();
    // A name with a suffix of its own is kept, while "out" becomes "out.xls".
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".xls");
    WriteFile(fileName, withHeader);
    if (rowsCut_ > 0 || cellsCut_ > 0)
        ui::Prompts::instance().showMessage(CutMessage(rowsCut_, cellsCut_));
    // Hands the final name back to the caller, and only once the file has been written.
    dialog.fileName = fileName;
    return true;
}
