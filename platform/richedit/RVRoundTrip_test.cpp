// What the editor writes back after loading a document, told from the document alone.
#include "platform/richedit/RVRoundTrip.h"

#include <gtest/gtest.h>

#include "platform/richedit/RVStream.h"
#include "platform/richedit/RVTestDocs.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

// The block takes the table over into shared ownership; its para stays at its default, because
// keepsAsIs and showsText look at the table alone once isTable() holds.
RVBlock tableBlock(RVTable table) {
    RVBlock b;
    b.table = std::make_shared<RVTable>(std::move(table));
    return b;
}

RVDocModel of(std::vector<RVBlock> blocks) {
    RVDocModel doc;
    doc.blocks = std::move(blocks);
    return doc;
}

RVBlock para(const QString& text, int style = 0) {
    RVBlock b;
    b.para = RVTestDocs::paragraph(text, style);
    return b;
}

RVBlock itemsPara(std::vector<RVItem> items) {
    RVBlock b;
    b.para.items = std::move(items);
    return b;
}

RVItem line() {
    RVItem item;
    item.kind = RVItem::Kind::Line;
    return item;
}

// Takes the item by value, so a call can wrap a freshly made one in place. A checkpoint keeps
// neighbouring runs of one style apart, which the heading cases rely on.
RVItem withCheckpoint(RVItem item, const char* name) {
    item.checkpoint = RVCheckpoint{QString::fromUtf8(name), QStringLiteral("1")};
    return item;
}

// kept is the expected answer of keepsAsIs, and equally whether the editor's model equals doc and
// whether load offers native bytes.
struct Case {
    const char* name;
    RVDocModel doc;
    bool kept;
};

std::vector<Case> cases() {
    RVTable nested = RVTable::make(2, 2);
    // keepsTable calls keepsAsIs on every cell, so the inner table needs a paragraph on both sides
    // just as one at the top level does.
    nested.cells[0].content = of({para("before"), tableBlock(RVTable::make(1, 1)), para("after")});
    RVBlock listed = para("item");
    listed.para.listStyle = 1;
    RVTable gap = RVTable::make(2, 2);
    // Without its last cell the table covers fewer positions than rows times cols, which
    // keepsTable refuses.
    gap.cells.pop_back();
    return {
        {"every item kind", RVTestDocs::everyItemKind(), true},
        {"one paragraph", of({para(QStringLiteral("中文 text"))}), true},
        {"empty paragraph with a heading",
         of({itemsPara({withCheckpoint(RVItem::makeText({}, 2), "h")}), para("x")}), true},
        {"lines side by side", of({itemsPara({line(), line()})}), true},
        {"one style split by a heading",
         of({itemsPara({withCheckpoint(RVItem::makeText("a"), "h"), RVItem::makeText("b")})}), true},
        {"nested table", of({para("top"), tableBlock(nested), para("end")}), true},
        {"tab and line break", of({para(QStringLiteral("a\tb\u2028c"))}), true},
        {"list around a paragraph", of({listed, para("plain"), listed}), true},
        {"empty document", RVDocModel{}, false},
        {"paragraph without items", of({itemsPara({})}), false},
        {"runs the editor joins", of({itemsPara({RVItem::makeText("a"), RVItem::makeText("b")})}), false},
        {"paragraph break inside a run", of({para("a\nb")}), false},
        {"table first", of({tableBlock(RVTable::make(1, 1)), para("x")}), false},
        {"table last", of({para("x"), tableBlock(RVTable::make(1, 1))}), false},
        {"tables side by side",
         of({para("x"), tableBlock(RVTable::make(1, 1)), tableBlock(RVTable::make(1, 1)), para("y")}), false},
        {"table with a gap", of({para("x"), tableBlock(gap), para("y")}), false},
        {"empty run before text", of({itemsPara({RVItem::makeText({}, 1), RVItem::makeText("a")})}), false},
        {"empty run with a link", of({itemsPara({RVItem::makeText({}, 4, "http://x/")})}), false},
    };
}

// Runs each case through a real editor and through RVRoundTrip, and compares the two. A new rule
// in keepsAsIs needs a case here on each side of it, kept and not kept.
TEST(RVRoundTrip, WhatTheEditorWritesBackIsToldFromTheBytes) {
    const TRVStyle sheet = RVTestDocs::sheet();
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = RVStream::write(sheet, c.doc);
        TRichViewEdit editor;
        ASSERT_TRUE(editor.loadFromBytes(bytes));
        EXPECT_EQ(RVRoundTrip::keepsAsIs(c.doc), c.kept);
        // The cases mean what they say: the kept ones come back, the others change.
        EXPECT_EQ(editor.toModel() == c.doc, c.kept) << editor.toModel().describe().toStdString();

        // The editor got the bare bytes, while load gets extra ones at the end: they must change
        // neither the answer nor the native bytes offered.
        const std::optional<RVRoundTrip::Loaded> loaded = RVRoundTrip::load(bytes + "trailing bytes");
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->hasText, editor.plainTextLength() > 0);
        // An assertion rather than an expectation, since the comparison below dereferences native
        // for the kept cases.
        ASSERT_EQ(loaded->native.has_value(), c.kept);
        if (c.kept)
            EXPECT_EQ(*loaded->native, editor.saveToBytes());
    }
}

// A default RVTable has no rows or columns, so showsText gives none and load passes that on. That
// differs from a damaged stream, where load does answer, with a Loaded that has no text and no
// native bytes.
TEST(RVRoundTrip, OnlyTheEditorTellsATableWithoutCells) {
    RVTable empty;
    const QByteArray bytes = RVStream::write(TRVStyle(), of({para("x"), tableBlock(empty), para("y")}));
    // This tests the optional itself, not hasText inside it.
    EXPECT_FALSE(RVRoundTrip::load(bytes));
    // A stream that does not read leaves the editor empty.
    const std::optional<RVRoundTrip::Loaded> damaged = RVRoundTrip::load(bytes.left(12));
    ASSERT_TRUE(damaged);
    EXPECT_FALSE(damaged->hasText);
    EXPECT_FALSE(damaged->native);
}

}  // namespace
