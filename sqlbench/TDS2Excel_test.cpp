/*
 * Checks the Excel export against bytes built by hand, at the limits of its 16-bit fields, and by
 * converting a file with LibreOffice. The fixture fills a small in-memory dataset with a value for
 * each kind of cell record and leaves it on its second record. One test compares the whole stream,
 * so a changed record order or length shows at once. The limits test builds its own large dataset
 * and finds records by computed offsets.
 */
#include "sqlbench/TDS2Excel.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstring>

#include "platform/dataset/MemoryDataSet.h"
#include "platform/ui/Text936.h"

using namespace dataset;

namespace {

// Little-endian record builder for the expected bytes.
struct Bytes {
    // The bytes so far; the builder methods append here and return the object, so calls chain in
    // file order.
    QByteArray data;
    Bytes& u16(uint16_t v) {
        data.append(char(v & 0xff)).append(char(v >> 8));
        return *this;
    }
    Bytes& u32(uint32_t v) { return u16(uint16_t(v & 0xffff)).u16(uint16_t(v >> 16)); }
    // Copies the double as it lies in memory, which gives the file's byte order on a little-endian
    // machine.
    Bytes& f64(double v) {
        char b[8];
        std::memcpy(b, &v, 8);
        data.append(b, 8);
        return *this;
    }
    Bytes& raw(const std::string& s) {
        data.append(s.data(), qsizetype(s.size()));
        return *this;
    }
    // The length leaves out the four bytes of id and length itself. Row, column and the zero word
    // take 6, so a BLANK has 6, an RK 6 + 4 = 10 and a NUMBER 6 + 8 = 14.
    Bytes& cell(uint16_t id, uint16_t length, uint16_t row, uint16_t col) {
        return u16(id).u16(length).u16(row).u16(col).u16(0);
    }
    // The 8 covers row, column, the zero word and the text's byte count: "id" gives a record
    // length of 10 and a count of 2.
    Bytes& label(uint16_t row, uint16_t col, const std::string& text) {
        return cell(0x0204, uint16_t(8 + text.size()), row, col).u16(uint16_t(text.size())).raw(text);
    }
};

std::string gbk(const char* utf8) {
    return ui::Text936::encode(QString::fromUtf8(utf8));
}

class Worksheet : public ::testing::Test {
  protected:
    // The note column is null in all three rows, while the second name is an empty text: the first
    // must give a BLANK, the second a LABEL. The ids lie on both sides of the RK limits.
    void SetUp() override {
        data.FieldDefs().Add("id", ftInteger);
        data.FieldDefs().Add(gbk("名称"), ftString, 20);
        data.FieldDefs().Add("price", ftFloat);
        data.FieldDefs().Add("note", ftString, 10);
        data.Open();
        data.AppendRecord({TValue(1), TValue(gbk("中文")), TValue(1.5), TValue()});
        data.AppendRecord({TValue(536870912), TValue(""), TValue(-2.25), TValue()});
        data.AppendRecord({TValue(-536870912), TValue("x"), TValue(0.0), TValue()});
        data.First();
        data.Next();  // the current record before the export
    }
    QByteArray write(bool header = true) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TDS2Excel(data).Write(buffer, header);
        return buffer.data();
    }
    TMemoryDataSet data;
};

}  // namespace

TEST_F(Worksheet, FourColumnsByteForByte) {
    Bytes e;
    e.u16(0x0809).u16(8).u16(0).u16(0x10).u16(0).u16(0);
    e.u16(0x0042).u16(2).u16(936);
    e.label(0, 0, "id").label(0, 1, gbk("名称")).label(0, 2, "price").label(0, 3, "note");
    // An RK integer is shifted left by two with bit 1 set as its integer mark, so 1 is stored as
    // 6.
    e.cell(0x027E, 10, 1, 0).u32((1u << 2) | 2u).label(1, 1, gbk("中文")).cell(0x0203, 14, 1, 2).f64(1.5);
    e.cell(0x0201, 6, 1, 3);
    // 536870912 is past the RK range: a NUMBER; the empty text an 8-byte LABEL.
    e.cell(0x0203, 14, 2, 0).f64(536870912.0).label(2, 1, "").cell(0x0203, 14, 2, 2).f64(-2.25);
    e.cell(0x0201, 6, 2, 3);
    // The lowest value 30 signed bits can hold, so it is still an RK: 0xE0000000 shifted by two is
    // 0x80000000, and with the mark 0x80000002.
    e.cell(0x027E, 10, 3, 0)
        .u32((uint32_t(-536870912) << 2) | 2u)
        .label(3, 1, "x")
        .cell(0x0203, 14, 3, 2)
        .f64(0.0);
    e.cell(0x0201, 6, 3, 3);
    e.u16(0x000A).u16(0);
    // Compared as hex text, so that a mismatch prints readable bytes.
    EXPECT_EQ(write().toHex().toStdString(), e.data.toHex().toStdString());
    // The grid stays on the record it showed.
    EXPECT_EQ(data.RecNo(), 2);
}

TEST(WorksheetLimits, RowsAndTextsThatDoNotFitAreCutAndCounted) {
    TMemoryDataSet data;
    data.FieldDefs().Add("t", ftMemo);
    data.Open();
    // 70002 bytes: the two-byte character and 65525 letters fill the limit of 65527 exactly.
    const std::string longText = gbk("汉") + std::string(70000, 'a');
    const std::string chinese = std::string("ab") + [] {
        std::string s;
        for (int i = 0; i < 40000; ++i)
            s += gbk("字");
        return s;
    }();
    data.AppendRecord({TValue(longText)});
    data.AppendRecord({TValue(chinese)});
    for (int i = 0; i < 65540; ++i)
        data.AppendRecord({TValue("r")});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TDS2Excel writer(data);
    writer.Write(buffer, true);
    // The header takes row 0 and the data rows 1 to 65535, so 7 of the 65542 records are left out.
    EXPECT_EQ(writer.RowsCut(), 65542 - 65535);
    EXPECT_EQ(writer.CellsCut(), 2);
    const QByteArray bytes = buffer.data();
    // The second record's text: "ab" and whole characters only, within 65527 bytes.
    const int first = 4 + 8 + 4 + 2 + 4 + 8 + 1;  // BOF, CODEPAGE, the header's LABEL
    // The first record's LABEL is filled to the limit, so the second starts at 31 + 12 + 65527 =
    // 65570.
    const int secondAt = first + 4 + 8 + 65527;
    ASSERT_GT(bytes.size(), secondAt + 12);
    // The text's byte count follows the 4-byte record head and three 16-bit fields, at offset 10.
    const uint16_t n = uint16_t(uint8_t(bytes[secondAt + 10]) | (uint8_t(bytes[secondAt + 11]) << 8));
    // After "ab" 65525 bytes are left, an odd number; 32762 two-byte characters take 65524 of
    // them, which makes 65526.
    EXPECT_EQ(n, 65527 - 1);  // "ab" and whole characters: the byte left over would be half of one
    // The last row written is 65535, and no row number wrapped to an earlier one.
    const QByteArray tail = bytes.right(4 + 8 + 1 + 4);
    // The tail is the 13-byte LABEL of the last "r" and the 4-byte EOF, so the row number is at
    // offset 4.
    EXPECT_EQ(uint8_t(tail[4]) | (uint8_t(tail[5]) << 8), 65535);
    EXPECT_FALSE(TDS2Excel::CutMessage(7, 2).isEmpty());
}

TEST_F(Worksheet, LibreOfficeReadsTheChineseTexts) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    ASSERT_FALSE(soffice.isEmpty()) << "LibreOffice is installed by scripts/install-deps.sh";
    QTemporaryDir dir;
    const QString xls = dir.filePath(QStringLiteral("result.xls"));
    TDS2Excel(data).WriteFile(xls, true);
    QProcess office;
    office.setWorkingDirectory(dir.path());
    // The profile lies in the temporary folder, so the conversion neither uses nor changes the
    // user's own.
    office.start(soffice,
                 {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                  QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                  QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"),
                  dir.path(), xls});
    ASSERT_TRUE(office.waitForFinished(120000));
    QFile csv(dir.filePath(QStringLiteral("result.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << office.readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("名称"))) << text.toStdString();
    // The comma at the end stands before the empty note field, the null written as a BLANK.
    EXPECT_TRUE(text.contains(QStringLiteral("1,中文,1.5,"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("536870912"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("-536870912,x,0,"))) << text.toStdString();
}
