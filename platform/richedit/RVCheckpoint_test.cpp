// Checkpoints belong to items: runs, pictures, lines, an empty paragraph's text item.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <memory>

#include "platform/richedit/RVEditorFixture.h"
#include "platform/richedit/RVRtf.h"
#include "platform/richedit/RVStream.h"
#include "platform/richedit/RVTestDocs.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

// Uses the same tag as the fixture's set(), so a checkpoint set there compares equal to heading of
// the same name.
RVCheckpoint heading(const char* name) {
    return {QString::fromUtf8(name), QStringLiteral("1")};
}

// Keeps the order of checkpoints(), so comparisons with it test the order as well as the names.
std::vector<QString> names(const TCustomRichView& view) {
    std::vector<QString> out;
    for (const TRVCheckpointInfo& c : view.checkpoints())
        out.push_back(c.name);
    return out;
}

class CheckpointTest : public RVEditorFixture {
  protected:
    void set(int pos, const char* name) {
        caretAt(pos);
        editor.setCheckpointAtCaret(QString::fromUtf8(name), QStringLiteral("1"));
    }
    // Keys as the user types them: the text takes the format at the caret.
    void type(const QString& text) {
        // One key press per character. sendEvent delivers at once, so the text is in the document
        // when type returns.
        for (QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(&editor, &press);
        }
    }
    void pressReturn() {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(&editor, &press);
    }
    // Reads the document into model afresh and returns a reference into it. The next call replaces
    // model, so an earlier reference must not be used after it.
    const RVParagraph& firstParagraph() {
        model = editor.toModel();
        return model.blocks.at(0).para;
    }

    RVDocModel model;
};

// The first paragraph reads "plain " (positions 0 to 5), "bold " (6 to 10) and "plain again" (11
// to 21). The later checkpoint is set first, which shows that the list follows the document and
// not the order of setting. Positions are those of the run's start: caret 8 gives 6 and caret 3
// gives 0.
TEST_F(CheckpointTest, EachRunOfAParagraphCarriesItsOwn) {
    set(8, "second");  // inside "bold "
    set(3, "first");   // inside "plain "
    EXPECT_EQ(names(editor), (std::vector<QString>{"first", "second"}));
    EXPECT_EQ(editor.checkpoints()[0].position, 0);
    EXPECT_EQ(editor.checkpoints()[1].position, 6);

    // The caret's item is the one before it, or the one after it at a paragraph start.
    struct Step {
        int caret;
        const char* name;
        std::vector<QString> expected;
    } steps[] = {
        {9, "renamed", {"first", "renamed"}},
        {6, "end of plain", {"end of plain", "renamed"}},
        {0, "start", {"start", "renamed"}},
        {11, "end of bold", {"start", "end of bold"}},
    };
    // The steps build on each other, each expected list holding the names left by earlier ones.
    // Caret 6 lies between two runs and renames "plain ", caret 11 renames "bold ", and caret 0
    // has nothing before it, so it takes the run after.
    for (const Step& s : steps) {
        set(s.caret, s.name);
        EXPECT_EQ(names(editor), s.expected) << "caret " << s.caret;
    }

    const RVParagraph& p = firstParagraph();
    ASSERT_EQ(p.items.size(), 3u);
    EXPECT_EQ(p.items[0].checkpoint, heading("start"));
    EXPECT_EQ(p.items[1].checkpoint, heading("end of bold"));
    EXPECT_FALSE(p.items[2].checkpoint);

    TRichViewEdit loaded;
    ASSERT_TRUE(loaded.loadFromBytes(editor.saveToBytes()));
    EXPECT_EQ(names(loaded), names(editor));
    EXPECT_EQ(loaded.checkpoints()[1].position, 6);
    // model was filled by firstParagraph after the last step, so the stream is compared with the
    // edited document.
    EXPECT_TRUE(loaded.toModel() == model);
}

// The run starts at 11. Restyling 17 to 22 cuts off "again", and restyling 11 to 13 cuts off "pl",
// leaving "pl", "ain " and "again" where there was one item.
TEST_F(CheckpointTest, RestyledPiecesOfARunKeepOneCheckpoint) {
    set(15, "run");  // "plain again"
    select(17, 22);
    editor.applyTextStyle(1);
    ASSERT_EQ(editor.checkpointCount(), 1);
    select(11, 13);
    editor.applyTextStyle(2);
    ASSERT_EQ(editor.checkpointCount(), 1);
    EXPECT_EQ(editor.checkpoints()[0].position, 11);
    int carrying = 0;
    // Counts the items directly, since checkpointCount alone would not show whether the model
    // repeats the checkpoint on several pieces.
    for (const RVItem& item : firstParagraph().items)
        carrying += item.checkpoint.has_value();
    EXPECT_EQ(carrying, 1);
    // Items 0 and 1 are "plain " and "bold ", so item 2 is "pl": the first piece keeps the
    // checkpoint, although the caret stood further along when it was set.
    EXPECT_EQ(firstParagraph().items.at(2).checkpoint, heading("run"));

    // The restyled end is an item of its own: a checkpoint set there is a second one.
    set(20, "tail");
    EXPECT_EQ(names(editor), (std::vector<QString>{"run", "tail"}));
    editor.undo();
    EXPECT_EQ(names(editor), (std::vector<QString>{"run"}));
}

TEST_F(CheckpointTest, TypingInsideAndAfterTheRunExtendsIt) {
    set(15, "run");
    // Caret 14 follows "pla", so typing gives "plaxyin again". These 13 characters end at 11 + 13
    // = 24, where the next caret goes.
    caretAt(14);
    type(QStringLiteral("xy"));
    caretAt(24);  // the end of the paragraph, after the run
    type(QStringLiteral("!"));
    ASSERT_EQ(editor.checkpointCount(), 1);
    const RVParagraph& p = firstParagraph();
    ASSERT_EQ(p.items.size(), 3u);
    EXPECT_EQ(p.items[2].text.text, QStringLiteral("plaxyin again!"));
    EXPECT_EQ(p.items[2].checkpoint, heading("run"));
}

TEST_F(CheckpointTest, AnEmptyParagraphPassesItsCheckpointToTypedText) {
    // Loading an empty model with the editor's own sheet empties the text and keeps the styles.
    // With no run at the caret, the checkpoint has to be held by the paragraph itself.
    editor.loadModel(RVDocModel{}, editor.rvStyle());
    editor.setCheckpointAtCaret(QStringLiteral("empty"), QStringLiteral("1"));
    ASSERT_EQ(names(editor), (std::vector<QString>{"empty"}));
    TRichViewEdit loaded;  // an empty paragraph keeps it through the stream
    ASSERT_TRUE(loaded.loadFromBytes(editor.saveToBytes()));
    EXPECT_EQ(names(loaded), (std::vector<QString>{"empty"}));

    type(QStringLiteral("abc"));
    // The new paragraph takes its format from the caret, and the checkpoint must not come along,
    // or there would be two.
    pressReturn();
    type(QStringLiteral("next"));
    EXPECT_EQ(names(editor), (std::vector<QString>{"empty"}));
    const RVParagraph& p = firstParagraph();
    ASSERT_EQ(p.items.size(), 1u);
    EXPECT_EQ(p.items[0].text.text, QStringLiteral("abc"));
    EXPECT_EQ(p.items[0].checkpoint, heading("empty"));
    // Uses the model that firstParagraph read just above, where block 1 is the paragraph typed
    // after Return.
    EXPECT_FALSE(model.blocks.at(1).para.items.at(0).checkpoint);
}

TEST_F(CheckpointTest, ACopyCarriesNoCheckpoint) {
    set(8, "bold");
    // Selects the whole marked run "bold ", so its checkpoint would come along if the copy kept
    // it.
    select(6, 11);
    // The caller owns the new mime data, so the pointer frees it at the end of the test.
    std::unique_ptr<QMimeData> copied(editor.createMimeDataFromSelection());
    // Without pictures, lines or tables the text length equals the last caret position: 22 + 1 +
    // 16 = 39.
    caretAt(editor.plainTextLength());
    editor.insertFromMimeData(copied.get());
    EXPECT_EQ(editor.plainText(), QStringLiteral("plain bold plain again\nsecond paragraphbold "));
    EXPECT_EQ(names(editor), (std::vector<QString>{"bold"}));
}

TEST(Checkpoints, PicturesLinesAndCellsRoundTripInDocumentOrder) {
    RVDocModel doc = RVTestDocs::everyItemKind();
    // Three checkpoints are added here; "Intro" and "In cell", expected below, come with the test
    // document.
    doc.blocks[0].para.items[1].checkpoint = heading("bold");
    doc.blocks[3].para.items[0].checkpoint = heading("picture");
    doc.blocks[4].para.items[0].checkpoint = heading("line");

    TRVStyle sheet;
    RVDocModel read;
    ASSERT_TRUE(RVStream::read(RVStream::write(RVTestDocs::sheet(), doc), sheet, read));
    EXPECT_TRUE(read == doc) << read.describe().toStdString();

    TRichViewEdit editor;
    // Gives the view a definite size before the positions are measured, as line breaks depend on
    // the width.
    editor.resize(600, 400);
    editor.loadModel(doc, RVTestDocs::sheet());
    EXPECT_TRUE(editor.toModel() == doc) << editor.toModel().describe().toStdString();
    EXPECT_EQ(names(editor), (std::vector<QString>{"Intro", "bold", "picture", "line", "In cell"}));
    editor.format();
    // Equality is allowed because two marked runs can share a line, as "Intro" and "bold" in the
    // first paragraph may. The cell lies below the line item, so the check after the loop is
    // strict.
    for (int i = 1; i < editor.checkpointCount(); ++i)
        EXPECT_GE(editor.checkpointY(i), editor.checkpointY(i - 1)) << i;
    EXPECT_GT(editor.checkpointY(4), editor.checkpointY(3));

    // Inside a cell the caret's item is the cell's run.
    QTextCursor c = editor.textCursor();
    // Two positions into the marked run, so the caret has a character of that run before it.
    c.setPosition(editor.checkpoints()[4].position + 2);
    editor.setTextCursor(c);
    editor.setCheckpointAtCaret(QStringLiteral("cell renamed"), QStringLiteral("1"));
    EXPECT_EQ(names(editor), (std::vector<QString>{"Intro", "bold", "picture", "line", "cell renamed"}));
}

TEST(Checkpoints, RtfBookmarksMarkTheirItems) {
    RVDocModel doc;
    RVParagraph p = RVTestDocs::paragraph(QStringLiteral("plain "), 0);
    p.items.push_back(RVItem::makeText(QStringLiteral("bold"), 1));
    // Only the second run is marked, so a bookmark that slid to the start of the paragraph would
    // show up on item 0.
    p.items.back().checkpoint = heading("second run");
    doc.addParagraph(p);
    doc.addParagraph(RVTestDocs::paragraph(QString(), 0));
    // An empty paragraph has no text for a bookmark to enclose, yet it must come back with an item
    // that holds the checkpoint.
    doc.blocks.back().para.items[0].checkpoint = heading("empty");

    TRVStyle sheet;
    RVDocModel read;
    ASSERT_TRUE(RVRtf::read(RVRtf::write(RVTestDocs::sheet(), doc), sheet, read));
    ASSERT_EQ(read.blocks.size(), 2u);
    const std::vector<RVItem>& items = read.blocks[0].para.items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[0].checkpoint);
    ASSERT_TRUE(items[1].checkpoint);
    // Only names are compared here, not tags.
    EXPECT_EQ(items[1].checkpoint->name, QStringLiteral("second run"));
    ASSERT_TRUE(read.blocks[1].para.items.at(0).checkpoint);
    EXPECT_EQ(read.blocks[1].para.items[0].checkpoint->name, QStringLiteral("empty"));
}

// Version 1 kept the checkpoint in the paragraph record; version 2 has no such flag.
TEST(Checkpoints, VersionOneParagraphCheckpointGoesToTheFirstItem) {
    // Kept apart from the header so that the same bytes can be read under both versions.
    const QByteArray body = QByteArray::fromHex(
        "000000"  // initial style sheet
        "02"      // two paragraphs
        "0000"
        "02"
        "034f6c64"
        "0131"  // checkpoint "Old", tag "1"
        "02"
        "0000026162"
        "00"
        "0001026364"
        "00"  // runs "ab" (style 0), "cd" (style 1)
        "0000"
        "02"
        "05456d707479"
        "0131"
        "00");  // checkpoint "Empty", no items
    TRVStyle sheet;
    RVDocModel doc;
    QString error;
    ASSERT_TRUE(RVStream::read(QByteArray::fromHex("5352564401000000") + body, sheet, doc, &error))
        << error.toStdString();
    ASSERT_EQ(doc.blocks.size(), 2u);
    const std::vector<RVItem>& runs = doc.blocks[0].para.items;
    ASSERT_EQ(runs.size(), 2u);
    // The paragraph's checkpoint lands on the first run alone and is not repeated on the second.
    EXPECT_EQ(runs[0].checkpoint, heading("Old"));
    EXPECT_FALSE(runs[1].checkpoint);
    // The stored paragraph has no items, so reading must supply an empty text item to hold the
    // checkpoint.
    ASSERT_EQ(doc.blocks[1].para.items.size(), 1u);
    EXPECT_EQ(doc.blocks[1].para.items[0].checkpoint, heading("Empty"));
    EXPECT_EQ(doc.blocks[1].para.items[0].text.text, QString());

    // Under the version 2 header the same body must be refused, not read in the old layout.
    EXPECT_FALSE(RVStream::read(QByteArray::fromHex("5352564402000000") + body, sheet, doc));
}

}  // namespace
