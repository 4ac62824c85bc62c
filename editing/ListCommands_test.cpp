/*
 * Checks which list style each paragraph gets from the bullet and numbering commands and whether
 * the two buttons agree with the caret's paragraph. Bullets reuse an equal style anywhere in the
 * sheet, whereas numbering reuses one only from a neighbouring paragraph and otherwise appends its
 * own. The commands read the button's state, so it has to be set before they are called; the menu
 * items invert it themselves.
 */
#include <QTextBlock>
#include <QTextList>

#include "editing/EditingFixture.h"

using ListTest = EditingFixture;

namespace {

// The number is kept in the format of the block's list. A block without a list gives -1, as 0 is a
// valid style number.
int listOf(TRichViewEdit* editor, int blockNo) {
    QTextList* list = editor->document()->findBlockByNumber(blockNo).textList();
    return list ? list->format().intProperty(RVFormat::ListStyleNo) : -1;
}

}  // namespace

TEST_F(ListTest, BulletsThenNumberingSwitchesTheListAndTheButtons) {
    load({{{QStringLiteral("one"), 0}}, {{QStringLiteral("two"), 0}}});
    select(1, 5);
    // The handler applies or removes the list according to the button, so the button goes down
    // first.
    bullets->trigger();  // down
    editing->lists.btnBulletsClick();
    EXPECT_EQ(listOf(editor, 0), 0);
    EXPECT_EQ(listOf(editor, 1), 0);
    EXPECT_EQ(sheet().listStyles.at(0), TRVStyle::bulletTemplate());
    numbering->trigger();  // the group lets bullets go up
    editing->lists.btnNumberingClick();
    EXPECT_FALSE(bullets->isChecked());
    EXPECT_TRUE(numbering->isChecked());
    ASSERT_EQ(sheet().listStyles.size(), 2u);
    EXPECT_EQ(listOf(editor, 0), 1);
    EXPECT_EQ(listOf(editor, 1), 1);
    // A second bullet list finds the bullet style again.
    load({{{QStringLiteral("three"), 0}}});
    // This inverts the button, so it puts bullets on only because the button is up over the newly
    // loaded plain paragraph.
    editing->lists.N64Click();
    EXPECT_TRUE(bullets->isChecked());
    EXPECT_EQ(listOf(editor, 0), 0);
    // The menu item inverts the button: a second time takes the marker away.
    editing->lists.N64Click();
    EXPECT_FALSE(bullets->isChecked());
    EXPECT_EQ(listOf(editor, 0), -1);
}

TEST_F(ListTest, NumberingJoinsTheNumberedParagraphNextToItElseStartsItsOwnList) {
    load({{{QStringLiteral("first"), 0}},
          {{QStringLiteral("second"), 0}},
          {{QStringLiteral("gap"), 0}},
          {{QStringLiteral("far"), 0}}});
    caretAt(1);
    editing->lists.N65Click();
    ASSERT_EQ(listOf(editor, 0), 0);
    // Directly below the numbered paragraph: its list.
    caretAt(8);
    editing->lists.N65Click();
    EXPECT_EQ(listOf(editor, 1), 0);
    // Item numbers start at 0: 1 makes this the second item of the same list, so counting goes on.
    EXPECT_EQ(editor->document()->findBlockByNumber(1).textList()->itemNumber(
                  editor->document()->findBlockByNumber(1)),
              1);
    // With plain paragraphs around it: a new list style, counting from 1 again.
    caretAt(editor->document()->findBlockByNumber(3).position() + 1);
    editing->lists.N65Click();
    EXPECT_EQ(listOf(editor, 3), 1);
    EXPECT_EQ(sheet().listStyles.size(), 2u);
    EXPECT_EQ(sheet().listStyles[1], TRVStyle::numberingTemplate());
    EXPECT_FALSE(sheet().listStyles[1].standard);
}

TEST_F(ListTest, ListButtonsFollowTheCaretsParagraph) {
    load({{{QStringLiteral("bullet"), 0}}, {{QStringLiteral("number"), 0}}, {{QStringLiteral("plain"), 0}}});
    caretAt(1);
    editing->lists.N64Click();
    // "bullet" is 0 to 5, "number" 7 to 12 and "plain" 14 to 18. The bulleted paragraph above is a
    // neighbour, but its style isn't a numbering and can't be joined.
    caretAt(8);
    editing->lists.N65Click();
    const struct {
        int position;
        bool bullet, number;
    } cases[] = {{2, true, false}, {10, false, true}, {16, false, false}, {3, true, false}};
    // The last case goes back to the first paragraph after both buttons have gone up, so a button
    // must also come down again by caret movement alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        caretAt(c.position);
        EXPECT_EQ(bullets->isChecked(), c.bullet);
        EXPECT_EQ(numbering->isChecked(), c.number);
    }
}
