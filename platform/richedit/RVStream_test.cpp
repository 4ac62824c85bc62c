/*
 * Sends sample documents through RVStream and through TRichViewEdit, then checks that what comes
 * back is equal, byte for byte where a stream is saved twice. Later tests feed in damaged,
 * oversized and out-of-range input, which must be refused with an error or repaired while reading.
 * The fixtures come from RVTestDocs, and the helpers here add a trailer, build tables of a chosen
 * size and locate the saved samples. The disabled test writes sample files to the directory that
 * the saved-sample test reads from.
 */
#include "platform/richedit/RVStream.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <sstream>

#include "platform/richedit/RVByteIO.h"
#include "platform/richedit/RVRtf.h"
#include "platform/richedit/RVTestDocs.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

QByteArray trailer() {
    return QByteArray::fromHex("78DA030000000001");
}

TEST(RVStream, EveryItemKindRoundTripsThroughTheStream) {
    TRVStyle sheet = RVTestDocs::sheet();
    // The copies differ from style 0 in properties that the equality operators compare, so a
    // property lost in the stream makes the sheets unequal. TRVStyle's comparison also covers
    // order, names and standard flags.
    sheet.textStyles.push_back(sheet.textStyles[0]);
    sheet.textStyles.back().backColor = QColor(1, 2, 3);
    sheet.textStyles.back().strikeOut = true;
    sheet.paraStyles.push_back(sheet.paraStyles[0]);
    sheet.paraStyles.back().leftIndent = 40;
    sheet.paraStyles.back().backColor = QColor(9, 9, 9);
    RVDocModel doc = RVTestDocs::everyItemKind();

    TRVStyle readSheet;
    RVDocModel readDoc;
    QString error;
    ASSERT_TRUE(RVStream::read(RVStream::write(sheet, doc), readSheet, readDoc, &error))
        << error.toStdString();
    EXPECT_TRUE(readSheet == sheet);
    EXPECT_TRUE(readDoc == doc);
}

TEST(RVStream, EveryItemKindRoundTripsThroughTheEditor) {
    TRichViewEdit editor;
    RVDocModel doc = RVTestDocs::everyItemKind();
    editor.loadModel(doc, RVTestDocs::sheet());
    RVDocModel back = editor.toModel();
    EXPECT_TRUE(back == doc) << back.describe().toStdString() << "\nexpected\n"
                             << doc.describe().toStdString();

    // Written, loaded and written again: the same bytes.
    QByteArray first = editor.saveToBytes();
    // Comparing bytes also catches a load that reorders or adds styles, which a comparison of the
    // document alone could miss.
    TRichViewEdit other;
    ASSERT_TRUE(other.loadFromBytes(first));
    EXPECT_EQ(other.saveToBytes(), first);
    EXPECT_TRUE(other.rvStyle() == editor.rvStyle());
}

TEST(RVStream, StreamsFilesAndTrailer) {
    TRichViewEdit editor;
    editor.loadModel(RVTestDocs::everyItemKind(), RVTestDocs::sheet());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(editor.saveToStream(buffer));

    std::stringstream stream;
    ASSERT_TRUE(editor.saveToStream(stream));
    EXPECT_EQ(QByteArray::fromStdString(stream.str()), bytes);

    // Stored documents carry eight trailing bytes; the loader ignores them.
    TRichViewEdit other;
    // toStdString copies by length, so zero bytes inside the document and the trailer reach the
    // stream intact.
    std::istringstream in((bytes + trailer()).toStdString());
    ASSERT_TRUE(other.loadFromStream(in));
    EXPECT_EQ(other.plainText(), editor.plainText());
}

TEST(RVStream, EmptyInputIsAnEmptyDocument) {
    TRichViewEdit editor;
    // The editor is filled first, so a length of 0 shows that loading empty input replaced the old
    // content.
    editor.loadModel(RVTestDocs::everyItemKind(), RVTestDocs::sheet());
    ASSERT_TRUE(editor.loadFromBytes(QByteArray()));
    EXPECT_EQ(editor.plainTextLength(), 0);

    // An empty editor's bytes plus the trailer load as an empty document too.
    QByteArray stored = editor.saveToBytes() + trailer();
    ASSERT_TRUE(editor.loadFromBytes(stored));
    EXPECT_EQ(editor.plainTextLength(), 0);
}

TEST(RVStream, RejectsWhatIsNotADocument) {
    QByteArray valid = RVStream::write(RVTestDocs::sheet(), RVTestDocs::everyItemKind());
    // The literals with zero bytes pass an explicit length, because the plain constructor would
    // stop at the first zero. The wrong-version case replaces the first eight bytes, magic and
    // version, and keeps the valid remainder, so version 9 is its sole defect. The cut cases end
    // inside otherwise valid data.
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"text", QByteArray("hello world, not a document")},
        {"rtf", QByteArray("{\\rtf1 hi}")},
        {"magic only", QByteArray("SRVD")},
        {"wrong version", QByteArray("SRVD\x09\x00\x00\x00", 8) + valid.mid(8)},
        {"cut in the sheet", valid.left(20)},
        {"cut in the items", valid.left(valid.size() - 10)},
        {"huge count", QByteArray("SRVD\x01\x00\x00\x00\xff\xff\xff\xff\x0f", 13)},
    };
    for (const Case& c : cases) {
        TRVStyle sheet;
        RVDocModel doc;
        QString error;
        EXPECT_FALSE(RVStream::read(c.bytes, sheet, doc, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        TRichViewEdit editor;
        EXPECT_FALSE(editor.loadFromBytes(c.bytes)) << c.name;
    }
}

// A document of one table of rows x cols positions declared without cells; `inner`, when
// set, gives each of its cells a nested table of inner x inner.
RVDocModel tableDocument(int rows, int cols, int inner = 0) {
    RVBlock block;
    block.table = std::make_shared<RVTable>();
    if (inner > 0) {
        *block.table = RVTable::make(rows, cols);
        // The recursive call leaves inner at 0, so nesting stops at the second level and the inner
        // tables declare their size without holding cells.
        for (RVCell& cell : block.table->cells)
            cell.content = tableDocument(inner, inner);
    } else {
        block.table->rows = rows;
        block.table->cols = cols;
    }
    RVDocModel doc;
    doc.blocks.push_back(block);
    return doc;
}

TEST(RVStream, TablesBeyondTheCellLimitAreRefused) {
    // The first and third cases pin the limit: 100 x 100 = 10000 positions are accepted and 10001
    // are refused. The nested cases show that the total over the whole document counts: 2 + 2 x
    // 4900 = 9802 passes, while 2 + 2 x 5041 = 10084 fails although each inner table alone would
    // fit.
    struct Case {
        const char* name;
        RVDocModel doc;
        bool reads;
    } cases[] = {
        {"100 x 100", tableDocument(100, 100), true},
        {"256 x 256", tableDocument(256, 256), false},
        {"one row of 10001", tableDocument(1, 10001), false},
        {"nested: 2 + 2 x 70 x 70", tableDocument(1, 2, 70), true},
        {"nested: 2 + 2 x 71 x 71", tableDocument(1, 2, 71), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = RVStream::write(TRVStyle(), c.doc);
        TRVStyle sheet;
        RVDocModel doc;
        QString error;
        EXPECT_EQ(RVStream::read(bytes, sheet, doc, &error), c.reads);
        if (c.reads)
            EXPECT_TRUE(doc == c.doc);
        else
            EXPECT_EQ(error, QString::fromLatin1(kTooManyTableCells));
    }
    // The inner tables hold no cell objects, so reaching 9802 means that tableCells counts
    // declared positions.
    EXPECT_EQ(tableDocument(1, 2, 70).tableCells(), 2 + 2 * 4900);
    // The RTF reader holds the same limit.
    QByteArray rtf = "{\\rtf1\\ansi ";
    // 101 rows of 100 cells make 10100, so the limit is passed during the last row. In a row, the
    // \cellx values are right edges and must rise, here from 10 to 1000, and one \cell closes each
    // of the 100 cells.
    for (int row = 0; row < 101; ++row) {
        rtf += "\\trowd";
        for (int col = 1; col <= 100; ++col)
            rtf += "\\cellx" + QByteArray::number(col * 10);
        for (int col = 0; col < 100; ++col)
            rtf += "\\intbl x\\cell";
        rtf += "\\row";
    }
    rtf += "}";
    TRVStyle sheet;
    RVDocModel doc;
    QString error;
    EXPECT_FALSE(RVRtf::read(rtf, sheet, doc, &error));
    EXPECT_EQ(error, QString::fromLatin1(kTooManyTableCells));
}

TEST(RVStream, UnknownStylesBecomeZeroAndUnreadablePicturesAreSkipped) {
    // The numbers 77, 55 and 9 must lie beyond the styles of this sheet, or the reader would have
    // nothing to replace.
    TRVStyle sheet = RVTestDocs::sheet();
    RVDocModel doc;
    RVParagraph p = RVTestDocs::paragraph(QStringLiteral("x"), 77, 55);
    p.listStyle = 9;
    RVItem junk;
    junk.kind = RVItem::Kind::Picture;
    junk.picture.data = "not a picture at all";
    junk.picture.format = "xyz";
    p.items.push_back(junk);
    doc.addParagraph(p);

    TRVStyle readSheet;
    RVDocModel readDoc;
    ASSERT_TRUE(RVStream::read(RVStream::write(sheet, doc), readSheet, readDoc));
    const RVParagraph& q = readDoc.blocks.at(0).para;
    EXPECT_EQ(q.paraStyle, 0);
    EXPECT_EQ(q.listStyle, 0);
    // Of the two items written, the text remains and the picture is dropped. The size is asserted
    // first because the next line indexes the list.
    ASSERT_EQ(q.items.size(), 1u);
    EXPECT_EQ(q.items[0].text.style, 0);
}

TEST(RVStream, NoChangeEventOnLoadButOnEdits) {
    TRichViewEdit editor;
    int changes = 0;
    QObject::connect(&editor, &TCustomRichView::changed, [&] { ++changes; });
    QByteArray bytes = RVStream::write(RVTestDocs::sheet(), RVTestDocs::everyItemKind());
    ASSERT_TRUE(editor.loadFromBytes(bytes));
    editor.clearDocument();
    editor.loadModel(RVTestDocs::everyItemKind(), RVTestDocs::sheet());
    editor.format();
    EXPECT_EQ(changes, 0);
    // One insertion may emit the signal more than once, so the test asks for at least one change
    // and not an exact count.
    editor.insertText(QStringLiteral("typed"));
    EXPECT_GT(changes, 0);
}

// The directory macro must expand to a string literal, since it is joined to the next literal at
// compile time. An empty name yields the directory itself.
QString samplePath(const char* name) {
    return QStringLiteral(SCRIVORA_SOURCE_DIR "/fuzz/corpus/richedit_stream/") + QLatin1String(name);
}

// Saved documents must keep loading. The sample is version 1, whose checkpoints were
// paragraph fields: they land on the paragraphs' first items. Saved again, the stream
// is the current version and rewrites to the same bytes.
TEST(RVStream, SavedSampleLoadsAndRewritesIdentically) {
    QFile file(samplePath("every_item_kind.bin"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray saved = file.readAll();
    // Byte 4 follows the four-byte magic and is the low byte of the version. The check makes sure
    // the sample still exercises the older format.
    ASSERT_EQ(saved[4], 1);
    TRichViewEdit editor;
    ASSERT_TRUE(editor.loadFromBytes(saved));
    RVDocModel model = editor.toModel();
    EXPECT_TRUE(model == RVTestDocs::everyItemKind()) << model.describe().toStdString();

    QByteArray current = editor.saveToBytes();
    EXPECT_EQ(current[4], RVStream::kVersion);
    TRichViewEdit again;
    ASSERT_TRUE(again.loadFromBytes(current));
    EXPECT_EQ(again.saveToBytes(), current);
}

// Writes the saved inputs of the stream fuzz target; run by hand with
// --gtest_also_run_disabled_tests --gtest_filter=*WriteSamples.
TEST(RVStream, DISABLED_WriteSamples) {
    QDir().mkpath(samplePath(""));
    TRichViewEdit editor;
    editor.loadModel(RVTestDocs::everyItemKind(), RVTestDocs::sheet());
    QFile all(samplePath("every_item_kind.bin"));
    ASSERT_TRUE(all.open(QIODevice::WriteOnly));
    all.write(editor.saveToBytes());
    editor.clearDocument();
    QFile empty(samplePath("empty.bin"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.write(editor.saveToBytes() + trailer());
    // Small streams declaring large tables, refused by the cell limit.
    QFile large(samplePath("table_256x256_empty.bin"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    large.write(RVStream::write(TRVStyle(), tableDocument(256, 256)));
    // No sheet; a 1 x 1 table whose cell holds an empty 200 x 200 table.
    RVByteIO::Writer w;
    w.out = QByteArray("SRVD\x02\x00\x00\x00\x00\x00\x00", 11);
    // The writer only appends, so the second pass lands where the content of the outer cell
    // belongs. The first pass announces one cell and writes its four leading values; the second
    // declares 200 x 200 with no cells, which ends the stream. The positions add up to 1 + 40000,
    // far over the limit, in a very small file.
    for (int side : {1, 200}) {
        for (quint64 v : {1, 1, side, side, 1, 1, 0, 1, 1, 0})  // one table block, borders
            w.uvar(v);
        w.uvar(side == 1 ? 1 : 0);  // cells
        if (side == 1)
            for (quint64 v : {0, 0, 1, 1})
                w.uvar(v);
    }
    QFile nested(samplePath("table_nested_200x200.bin"));
    ASSERT_TRUE(nested.open(QIODevice::WriteOnly));
    nested.write(w.out);
}

}  // namespace
