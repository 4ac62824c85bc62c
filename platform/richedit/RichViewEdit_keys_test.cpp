// What the keyboard does next to hyperlinks and inside tables.
#include <gtest/gtest.h>

#include <QTest>
#include <QTextBlock>

#include "platform/richedit/RVTestDocs.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

constexpr int kLink = 4;

RVItem link(const QString& text) {
    RVItem item = RVItem::makeText(text, kLink);
    item.text.tag = QStringLiteral("http://example.org/");
    return item;
}

class KeysTest : public ::testing::Test {
  protected:
    void SetUp() override { editor.resize(600, 400); }

    // The items of paragraph no as "text/style" with "@" for a tagged one.
    std::string items(int no) {
        QStringList out;
        const RVDocModel model = editor.toModel();
        for (const RVItem& item : model.blocks.at(no).para.items)
            out << item.text.text + QLatin1Char('/') + QString::number(item.text.style) +
                       (item.text.tag.isEmpty() ? QString() : QStringLiteral("@"));
        return out.join(QStringLiteral(" | ")).toStdString();
    }
    void caretAt(int pos) { RVTestDocs::select(editor, pos, pos); }
    int blockStart(int no) { return editor.document()->findBlockByNumber(no).position(); }

    TRichViewEdit editor;
};

TEST_F(KeysTest, TextTypedAtALinksEndStaysOutOfTheLink) {
    // "see " in style 2, then a link; "go " in style 3, a link and a space in style 3;
    // a paragraph holding a link only; "more" in style 1 that starts with a link.
    RVDocModel doc;
    RVParagraph first = RVTestDocs::paragraph(QStringLiteral("see "), 2);
    first.items.push_back(link(QStringLiteral("here")));
    doc.addParagraph(first);
    RVParagraph second = RVTestDocs::paragraph(QStringLiteral("go "), 3);
    second.items.push_back(link(QStringLiteral("there")));
    second.items.push_back(RVItem::makeText(QStringLiteral(" "), 3));
    doc.addParagraph(second);
    RVParagraph only;
    only.items.push_back(link(QStringLiteral("alone")));
    doc.addParagraph(only);
    RVParagraph leading;
    leading.items.push_back(link(QStringLiteral("lead")));
    leading.items.push_back(RVItem::makeText(QStringLiteral("more"), 1));
    doc.addParagraph(leading);

    struct Case {
        const char* name;
        int paragraph;
        std::function<void()> place;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"End key to the link's end", 0,
         [&] {
             caretAt(blockStart(0));
             QTest::keyClick(&editor, Qt::Key_End);
         },
         "see /2 | here/4@ | x/2"},
        {"the space after the link deleted with Backspace", 1,
         [&] {
             caretAt(blockStart(1));
             QTest::keyClick(&editor, Qt::Key_End);
             QTest::keyClick(&editor, Qt::Key_Backspace);
         },
         "go /3 | there/4@ | x/3"},
        {"the space after the link deleted with Delete", 1,
         [&] {
             caretAt(blockStart(1) + 8);
             QTest::keyClick(&editor, Qt::Key_Delete);
         },
         "go /3 | there/4@ | x/3"},
        {"a paragraph holding only the link takes the text before it", 2,
         [&] {
             caretAt(blockStart(2));
             QTest::keyClick(&editor, Qt::Key_End);
         },
         "alone/4@ | x/3"},
        {"a paragraph starting with a link", 3,
         [&] {
             caretAt(blockStart(2));
             QTest::keyClick(&editor, Qt::Key_Down);
             QTest::keyClick(&editor, Qt::Key_Home);
         },
         "x/1 | lead/4@ | more/1"},
        {"inside the link the link grows", 0, [&] { caretAt(blockStart(0) + 6); }, "see /2 | hexre/4@"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.loadModel(doc, RVTestDocs::sheet());
        c.place();
        QTest::keyClicks(&editor, QStringLiteral("x"));
        EXPECT_EQ(items(c.paragraph), c.expected);
    }
}

TEST_F(KeysTest, TheStyleBoxesShowTheStyleTypingWillUseAtALinksEnd) {
    RVDocModel doc;
    RVParagraph p = RVTestDocs::paragraph(QStringLiteral("see "), 2);
    p.items.push_back(link(QStringLiteral("here")));
    doc.addParagraph(p);
    editor.loadModel(doc, RVTestDocs::sheet());
    caretAt(6);
    EXPECT_EQ(editor.currentTextStyleNo(), kLink);
    int changes = 0;
    QObject::connect(&editor, &TRichViewEdit::curTextStyleChanged, [&] { ++changes; });
    QTest::keyClick(&editor, Qt::Key_End);
    EXPECT_EQ(editor.currentTextStyleNo(), 2);
    EXPECT_EQ(changes, 1);
    // Text of the link style typed by the user (no target) is no link: it goes on as typed.
    editor.loadModel(RVDocModel{}, RVTestDocs::sheet());
    editor.applyTextStyle(kLink);
    QTest::keyClicks(&editor, QStringLiteral("ab"));
    EXPECT_EQ(items(0), "ab/4");
}

}  // namespace
