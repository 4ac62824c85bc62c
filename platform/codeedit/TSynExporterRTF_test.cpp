/*
 * Exports SQL and reads the RTF back with the rich-text reader, so most checks are on the text and
 * look a reader ends up with. readRtf parses into a model and a style sheet, and runsOf flattens
 * these into runs that runWith searches by content. Two tests look at raw data as well: the one on
 * escapes and line ends, and the one that goes through the application clipboard and a paste.
 */
#include "platform/codeedit/TSynExporterRTF.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QRegularExpression>

#include "platform/codeedit/TSynEdit.h"
#include "platform/codeedit/TSynSQLSyn.h"
#include "platform/richedit/RVRtf.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

struct TextRun {
    QString text;
    QString font;
    int size;
    QRgb color;
    bool bold;
    bool italic;
};

// Text runs of a document read back, with the look the rich-text editor gave them.
std::vector<TextRun> runsOf(const RVDocModel& doc, const TRVStyle& sheet) {
    std::vector<TextRun> out;
    for (const RVBlock& b : doc.blocks)
        for (const RVItem& item : b.para.items) {
            if (item.kind != RVItem::Kind::Text || item.text.text.isEmpty())
                continue;
            // An item holds just a style number; font and colour come from the sheet, so doc and
            // sheet must belong together.
            const TRVTextStyle& s = sheet.text(item.text.style);
            out.push_back({item.text.text, s.fontName, s.size, s.color.rgb(), s.bold, s.italic});
        }
    return out;
}

// The run holding the first occurrence of piece.
const TextRun* runWith(const std::vector<TextRun>& runs, const QString& piece) {
    for (const TextRun& r : runs)
        if (r.text.contains(piece))
            return &r;
    return nullptr;
}

struct ReadBack {
    RVDocModel doc;
    TRVStyle sheet;
    std::vector<TextRun> runs;
};

ReadBack readRtf(const QByteArray& rtf) {
    ReadBack r;
    QString error;
    // EXPECT records a failed read but does not return, so the caller goes on with whatever was
    // read.
    EXPECT_TRUE(RVRtf::read(rtf, r.sheet, r.doc, &error)) << error.toStdString();
    r.runs = runsOf(r.doc, r.sheet);
    return r;
}

const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kMaroon = qRgb(128, 0, 0);

class Exporter : public ::testing::Test {
  protected:
    void SetUp() override { exporter.setHighlighter(&syn); }
    TSynSQLSyn syn;
    TSynExporterRTF exporter;
};

TEST_F(Exporter, ColoursSurviveTheRichTextReader) {
    const QStringList lines{QStringLiteral("select 'x' -- c"), QStringLiteral("  from t where n = 42")};
    ReadBack r = readRtf(exporter.exportAll(lines));
    EXPECT_EQ(r.doc.plainText(), lines.join(u'\n'));

    // Pieces are looked up by first occurrence: a bare t would hit select, hence the blanks around
    // it. They share a run with t because blanks and identifiers are both black. 42 has the maroon
    // of the keywords and differs from them in bold.
    struct {
        const char* piece;
        QRgb color;
        bool bold;
    } expected[] = {{"select", kMaroon, false}, {"'x'", qRgb(255, 0, 0), false}, {"-- c", qRgb(0, 128, 0), false},
                    {"from", kMaroon, false},   {" t ", kBlack, false},           {"42", kMaroon, true}};
    for (const auto& e : expected) {
        const TextRun* run = runWith(r.runs, QString::fromUtf8(e.piece));
        ASSERT_NE(run, nullptr) << e.piece;
        EXPECT_EQ(run->color, e.color) << e.piece;
        EXPECT_EQ(run->bold, e.bold) << e.piece;
        EXPECT_FALSE(run->italic) << e.piece;
    }
    for (const TextRun& run : r.runs) {
        EXPECT_EQ(run.font, QStringLiteral("Courier New"));
        EXPECT_EQ(run.size, 10);
    }

    // Italics switch on for the comment and off again on the next line.
    TSynHighlighterAttributes comment = syn.attributes(SqlTokenKind::Comment);
    comment.italic = true;
    syn.setAttributes(SqlTokenKind::Comment, comment);
    // The attributes are read anew at each export, so the change needs no further call on the
    // exporter.
    r = readRtf(exporter.exportAll(lines));
    EXPECT_TRUE(runWith(r.runs, QStringLiteral("-- c"))->italic);
    EXPECT_FALSE(runWith(r.runs, QStringLiteral("from"))->italic);
    EXPECT_FALSE(runWith(r.runs, QStringLiteral("'x'"))->italic);
}

TEST_F(Exporter, FontTextEscapesAndLineEndsAreKept) {
    exporter.setFontName(QStringLiteral("宋体"));
    exporter.setFontSize(14);
    // Covers a surrogate pair, the characters RTF reserves, an empty line and a leading tab.
    const QStringList lines{QStringLiteral("select '中文 \U0001D11E' {a} \\b"), QString(), QStringLiteral("\tx")};
    const QByteArray rtf = exporter.exportAll(lines);

    for (char ch : rtf)
        ASSERT_TRUE(uchar(ch) < 0x80) << "RTF is 7-bit text";
    // The lookahead keeps the \pard of the header out of the count.
    EXPECT_EQ(QString::fromLatin1(rtf).count(QRegularExpression(QStringLiteral("\\\\par(?![a-z])"))), lines.size())
        << "one \\par per line, the last included";
    for (const char* background : {"\\cb", "\\highlight", "\\chcbpat"})
        EXPECT_FALSE(rtf.contains(background)) << background;

    ReadBack r = readRtf(rtf);
    // The \par after the last line must not come back as an extra empty line.
    EXPECT_EQ(r.doc.plainText(), lines.join(u'\n'));
    ASSERT_FALSE(r.runs.empty());
    for (const TextRun& run : r.runs) {
        EXPECT_EQ(run.font, QStringLiteral("宋体"));
        EXPECT_EQ(run.size, 14);
    }
}

TEST_F(Exporter, CommentOpenAtALineEndColoursTheNextLine) {
    exporter.exportAll(QStringList{QStringLiteral("/* a"), QStringLiteral("select */ select")});
    ReadBack r = readRtf(exporter.rtf());
    // The two comment parts have the same look but stay apart, as runs are not joined across
    // lines: one run comes from the first line and three from the second.
    ASSERT_EQ(r.runs.size(), 4u);  // the blank between the last two is a run of its own
    EXPECT_EQ(r.runs[0].color, qRgb(0, 128, 0));
    EXPECT_EQ(r.runs[1].text, QStringLiteral("select */"));
    EXPECT_EQ(r.runs[1].color, qRgb(0, 128, 0));
    EXPECT_EQ(r.runs[3].text, QStringLiteral("select"));
    EXPECT_EQ(r.runs[3].color, kMaroon);
}

TEST_F(Exporter, WithoutHighlighterEverythingIsBlackInTheBaseFont) {
    exporter.setHighlighter(nullptr);
    ReadBack r = readRtf(exporter.exportAll(QStringList{QStringLiteral("select 1")}));
    // Without a highlighter a line is one run, so keyword and number stay together.
    ASSERT_EQ(r.runs.size(), 1u);
    EXPECT_EQ(r.runs[0].text, QStringLiteral("select 1"));
    EXPECT_EQ(r.runs[0].color, kBlack);
    EXPECT_FALSE(r.runs[0].bold);
}

TEST_F(Exporter, ClipboardCopyPastesColouredIntoTheRichTextEditor) {
    TSynEdit edit;
    // This editor is given no highlighter; the colours come from the exporter's. The final line
    // break adds no line to the export, as the plain text expected below shows.
    edit.setText(QStringLiteral("select 1\nfrom dual\n"));
    exporter.exportAll(edit);
    exporter.copyToClipboard();

    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->data(QStringLiteral("text/rtf")), exporter.rtf());
    EXPECT_EQ(mime->data(QStringLiteral("application/rtf")), exporter.rtf());
    EXPECT_EQ(mime->text(), QStringLiteral("select 1\nfrom dual"));

    TRichViewEdit note;
    note.paste();
    RVDocModel doc = note.toModel();
    std::vector<TextRun> runs = runsOf(doc, note.rvStyle());
    // Just the start is compared, so text the note keeps after the pasted lines does not matter.
    EXPECT_TRUE(doc.plainText().startsWith(QStringLiteral("select 1\nfrom dual"))) << doc.plainText().toStdString();
    const TextRun* dual = runWith(runs, QStringLiteral("dual"));
    const TextRun* one = runWith(runs, QStringLiteral("1"));
    ASSERT_TRUE(dual && one);
    EXPECT_EQ(dual->color, kBlack);
    EXPECT_EQ(one->color, kMaroon);
    EXPECT_TRUE(one->bold);
    EXPECT_EQ(one->font, QStringLiteral("Courier New"));
}

}  // namespace
