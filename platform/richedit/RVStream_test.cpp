#include "platform/richedit/RVStream.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <sstream>

#include "platform/richedit/RVTestDocs.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

QByteArray trailer() {
    return QByteArray::fromHex("78DA030000000001");
}

TEST(RVStream, EveryItemKindRoundTripsThroughTheStream) {
    TRVStyle sheet = RVTestDocs::sheet();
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
    std::istringstream in((bytes + trailer()).toStdString());
    ASSERT_TRUE(other.loadFromStream(in));
    EXPECT_EQ(other.plainText(), editor.plainText());
}

TEST(RVStream, EmptyInputIsAnEmptyDocument) {
    TRichViewEdit editor;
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

TEST(RVStream, UnknownStylesBecomeZeroAndUnreadablePicturesAreSkipped) {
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
    editor.insertText(QStringLiteral("typed"));
    EXPECT_GT(changes, 0);
}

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
}

}  // namespace
