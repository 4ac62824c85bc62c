// The Word export read by a real word processor: LibreOffice Writer converts the written
// file to text and to HTML, and what it read is checked against the document.
#include "exchange/SingleExchange.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/richedit/RVTestDocs.h"
#include "platform/richedit/RichViewEdit.h"
#include "platform/ui/TestApplication.h"

namespace {

// Every item kind, a table nested in a cell of the merged table, a large heading style and
// Chinese text.
RVDocModel wordDocument(TRVStyle& sheet) {
    sheet = RVTestDocs::sheet();
    TRVTextStyle big = sheet.textStyles[0];
    big.name = QStringLiteral("Normal text");  // a name the sheet already has
    big.size = 16;
    sheet.textStyles.push_back(big);
    const int bigStyle = int(sheet.textStyles.size()) - 1;

    RVDocModel doc = RVTestDocs::everyItemKind();
    doc.addParagraph(RVTestDocs::paragraph(QStringLiteral("Big heading"), bigStyle));
    doc.addParagraph(RVTestDocs::paragraph(QStringLiteral("中文笔记：数据库"), 0));
    RVParagraph second = RVTestDocs::paragraph(QStringLiteral("step two"), 0);
    second.listStyle = 1;
    doc.addParagraph(second);
    RVTable inner = RVTable::make(1, 2);
    inner.cells[0].content.blocks[0].para.items[0].text.text = QStringLiteral("nested left");
    inner.cells[1].content.blocks[0].para.items[0].text.text = QStringLiteral("nested right");
    for (RVBlock& b : doc.blocks) {
        if (b.isTable()) {
            RVBlock nested;
            nested.table = std::make_shared<RVTable>(inner);
            b.table->cells.back().content.blocks.push_back(nested);
        }
    }
    doc.addParagraph(RVTestDocs::paragraph(QStringLiteral("the end"), 0));
    return doc;
}

class WordExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::ensureTestApplication();
        soffice_ = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice_.isEmpty())
            GTEST_SKIP()
                << "soffice (LibreOffice Writer) is not installed: scripts/install-deps.sh installs it";
        ASSERT_TRUE(dir_.isValid());
    }
    // Converts `file` with LibreOffice to `format`; the converted file's bytes.
    QByteArray convert(const QString& file, const QString& format, const QString& extension) {
        QProcess p;
        // A profile of its own: runs in parallel and as root do not share or lock one.
        p.start(soffice_,
                {QStringLiteral("-env:UserInstallation=file://") + dir_.path() + "/profile", "--headless",
                 "--norestore", "--convert-to", format, "--outdir", dir_.path() + "/out", file});
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QFile out(dir_.path() + "/out/" + QFileInfo(file).completeBaseName() + "." + extension);
        EXPECT_TRUE(out.open(QIODevice::ReadOnly))
            << out.fileName().toStdString() << " " << p.readAllStandardOutput().toStdString();
        return out.readAll();
    }

    QString soffice_;
    QTemporaryDir dir_;
};

TEST_F(WordExportTest, LibreOfficeReadsTextSizesListsAndTables) {
    TRVStyle sheet;
    const RVDocModel doc = wordDocument(sheet);
    TRichViewEdit editor;
    editor.loadModel(doc, sheet);
    const QString file = dir_.path() + "/Notes.doc";
    TSingleExchange::WriteWord(editor, file);

    const QString text = QString::fromUtf8(convert(file, "txt:Text (encoded):UTF8", "txt"));
    for (const char* piece :
         {"Hello", "粗体", "link", "item one", "step one", "after picture", "merged", "cell text",
          "second line", "nested left", "nested right", "Big heading", "中文笔记：数据库", "the end"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(piece))) << piece << "\n" << text.toStdString();
    // The numbered list counts on.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("1\\.\\s+step one")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("2\\.\\s+step two")))) << text.toStdString();

    const QString html = QString::fromUtf8(convert(file, "html", "html"));
    // The size LibreOffice gives the run holding `piece`: the innermost size before it.
    auto sizeOf = [&html](const QString& piece) {
        const qsizetype at = html.indexOf(piece);
        const qsizetype size = html.lastIndexOf(QStringLiteral("font-size: "), at);
        return at < 0 || size < 0 ? -1 : html.mid(size + 11, 2).toInt();
    };
    EXPECT_EQ(sizeOf("Hello"), 10);
    EXPECT_EQ(sizeOf(QStringLiteral("中文笔记")), 10);
    EXPECT_EQ(sizeOf("Big"), 16);
    EXPECT_EQ(sizeOf("nested"), 10);
    // Plain paragraphs are not indented; the separator keeps its width, style and colour.
    EXPECT_FALSE(html.contains("margin-left: 0.42in"));
    EXPECT_TRUE(html.contains("border-bottom: 1.50pt dashed #ff0000")) << html.toStdString();
    // The merged table has 7 cells; the table nested in its last cell 2 more.
    EXPECT_EQ(html.count(QStringLiteral("<table")), 2);
    EXPECT_EQ(html.count(QStringLiteral("<td")), 9);
    EXPECT_EQ(html.count(QStringLiteral("colspan=\"2\"")), 1);
    EXPECT_EQ(html.count(QStringLiteral("rowspan=\"2\"")), 1);
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<img [^>]*\\.jpg"))));
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"http://example.org/\"")));
}

}  // namespace
