/*
 * Checks RTF output and input against each other and input on its own. One test writes a sample
 * document, reads it back and compares text, run formatting and structure; the others feed short
 * handwritten RTF to the reader and look at the resulting text, styles or error. Runs are compared
 * by their resolved formatting, since reading builds a new style sheet whose style numbers need
 * not match.
 */
#include "platform/richedit/RVRtf.h"

#include <gtest/gtest.h>

#include "platform/richedit/RVTestDocs.h"

namespace {

// Holds resolved values instead of a style number, so that runs from two different sheets can be
// compared with the default equality.
struct Run {
    QString text;
    QString font;
    int size;
    QRgb color;
    bool bold, italic, underline;
    QString tag;
    bool operator==(const Run&) const = default;
};

// The text runs of a document in order, with what RTF can carry of their styles.
void collectRuns(const RVDocModel& doc, const TRVStyle& sheet, std::vector<Run>& out) {
    // Tables are entered where they stand, cell by cell in stored order, so a cell that moved
    // shows up as a difference in the sequence.
    for (const RVBlock& b : doc.blocks) {
        if (b.isTable()) {
            for (const RVCell& c : b.table->cells)
                collectRuns(c.content, sheet, out);
            continue;
        }
        for (const RVItem& item : b.para.items) {
            // The writer puts out nothing for an empty run, so such runs are left out on both
            // sides.
            if (item.kind != RVItem::Kind::Text || item.text.text.isEmpty())
                continue;
            const TRVTextStyle& s = sheet.text(item.text.style);
            out.push_back({item.text.text, s.fontName, s.size, s.color.rgb(), s.bold, s.italic, s.underline,
                           item.text.tag});
        }
    }
}

std::vector<Run> runsOf(const RVDocModel& doc, const TRVStyle& sheet) {
    std::vector<Run> out;
    collectRuns(doc, sheet, out);
    return out;
}

const RVTable* firstTable(const RVDocModel& doc) {
    for (const RVBlock& b : doc.blocks)
        if (b.isTable())
            return b.table.get();
    return nullptr;
}

// The block and cell numbers below follow the layout of the sample document and have to change
// with it.
TEST(RVRtf, WrittenDocumentReadsBackWithTheSameTextAndStyles) {
    TRVStyle sheet = RVTestDocs::sheet();
    RVDocModel doc = RVTestDocs::everyItemKind();
    QByteArray rtf = RVRtf::write(sheet, doc);
    // The assertions that stop the test guard what follows: after a failed read, the indexing
    // below would run on an empty document.
    ASSERT_TRUE(RVRtf::looksLikeRtf(rtf));

    TRVStyle readSheet;
    RVDocModel readDoc;
    QString error;
    ASSERT_TRUE(RVRtf::read(rtf, readSheet, readDoc, &error)) << error.toStdString();
    EXPECT_EQ(readDoc.plainText(), doc.plainText());
    EXPECT_EQ(runsOf(readDoc, readSheet), runsOf(doc, sheet));

    // Paragraph alignment, lists, the picture and the table shape survive too.
    EXPECT_EQ(readSheet.para(readDoc.blocks.back().para.paraStyle).alignment, TRVAlignment::Center);
    EXPECT_TRUE(readSheet.list(readDoc.blocks[1].para.listStyle) != nullptr);
    EXPECT_TRUE(readSheet.list(readDoc.blocks[2].para.listStyle)->allLevelsNumbered());
    const RVItem& pic = readDoc.blocks[3].para.items.at(0);
    ASSERT_EQ(pic.kind, RVItem::Kind::Picture);
    // Equal bytes show that the JPEG was embedded as it is and not encoded again.
    EXPECT_EQ(pic.picture.data, doc.blocks[3].para.items[0].picture.data);
    EXPECT_EQ(pic.picture.format, QByteArray("jpg"));
    const RVTable* table = firstTable(readDoc);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows, 3);
    EXPECT_EQ(table->cols, 3);
    EXPECT_EQ(table->cells.size(), firstTable(doc)->cells.size());
    EXPECT_EQ(table->cells[0].colSpan, 2);
    EXPECT_EQ(table->cells[2].rowSpan, 2);
    EXPECT_EQ(readDoc.blocks[0].para.items.at(0).checkpoint->name, QStringLiteral("Intro"));
}

// Each case is a whole document with its expected plain text. In the first, -25896 + 65536 = 39640
// is the character U+9AD8, and the question marks are skipped as fallbacks. The paragraph case
// shows that a closing \par adds no empty line.
TEST(RVRtf, ReadsEscapesFontsAndFormatting) {
    struct Case {
        const char* name;
        QByteArray rtf;
        QString text;
    } cases[] = {
        {"unicode", "{\\rtf1\\ansi\\uc1 A\\u20013?\\u-25896?B}", QString::fromUtf8("A中高B")},
        {"uc2 skips two", "{\\rtf1\\uc2 \\u20013\\'d6\\'d0x}", QString::fromUtf8("中x")},
        {"code page 936", "{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'ce\\'c4}", QString::fromUtf8("中文")},
        {"lead and trail split by a control word", "{\\rtf1\\ansi\\ansicpg936 a\\'c4\\b0\\'e3\\'ba\\i\\'c3b}",
         QString::fromUtf8("a你好b")},
        {"font charset", "{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset134 SimSun;}}\\f1 \\'d6\\'d0}",
         QString::fromUtf8("中")},
        {"windows-1252", "{\\rtf1\\ansi \\'e9t\\'e9}", QString::fromUtf8("été")},
        {"paragraphs", "{\\rtf1 one\\par two\\par}", QStringLiteral("one\ntwo")},
        {"escaped braces", "{\\rtf1 a\\{b\\}c\\\\d}", QStringLiteral("a{b}c\\d")},
        {"skipped destinations", "{\\rtf1{\\info{\\title T}}{\\*\\unknown x}kept}", QStringLiteral("kept")},
        {"unterminated", "{\\rtf1 partial {\\b bold", QStringLiteral("partial bold")},
    };
    for (const Case& c : cases) {
        TRVStyle sheet;
        RVDocModel doc;
        // The case name is printed on failure, as all cases share these lines.
        ASSERT_TRUE(RVRtf::read(c.rtf, sheet, doc)) << c.name;
        EXPECT_EQ(doc.plainText(), c.text) << c.name;
    }
}

TEST(RVRtf, CharacterFormattingBecomesTextStyles) {
    QByteArray rtf =
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;}"
        "\\f0\\fs20 plain {\\b\\i\\ul\\cf1\\f1\\fs28 fancy} {\\b0 plain}"
        "{\\field{\\*\\fldinst{HYPERLINK \"http://x.org/\"}}{\\fldrslt link}}\\par}";
    TRVStyle sheet;
    RVDocModel doc;
    ASSERT_TRUE(RVRtf::read(rtf, sheet, doc));
    const auto& items = doc.blocks.at(0).para.items;
    // Four items, because the space after the fancy group and the \b0 text have the same
    // formatting and join into one run.
    ASSERT_EQ(items.size(), 4u);
    const TRVTextStyle& plain = sheet.text(items[0].text.style);
    const TRVTextStyle& fancy = sheet.text(items[1].text.style);
    EXPECT_EQ(plain.fontName, QStringLiteral("Arial"));
    // \fs20 is in half points and so gives size 10; \fs28 gives 14 below.
    EXPECT_EQ(plain.size, 10);
    EXPECT_FALSE(plain.bold);
    EXPECT_EQ(fancy.fontName, QStringLiteral("Courier New"));
    EXPECT_EQ(fancy.size, 14);
    EXPECT_TRUE(fancy.bold && fancy.italic && fancy.underline);
    // \cf1 is the first colour after the empty entry that opens the colour table.
    EXPECT_EQ(fancy.color.rgb(), QColor(255, 0, 0).rgb());
    EXPECT_EQ(items[2].text.style, items[0].text.style);  // equal formatting shares a style
    EXPECT_EQ(items[3].text.tag, QStringLiteral("http://x.org/"));
    EXPECT_TRUE(sheet.text(items[3].text.style).hyperlink);
}

// Input without the RTF signature has to fail and also give a message.
TEST(RVRtf, RejectsWhatIsNotRtf) {
    TRVStyle sheet;
    RVDocModel doc;
    QString error;
    EXPECT_FALSE(RVRtf::read("plain text", sheet, doc, &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
