/*
 * Runs the format commands on an editor holding short texts whose runs have known style numbers,
 * then reads back the style at a character position, the number of styles in the sheet and the
 * fonts and colours left in the dialogs. A conversion gives a run the number of an equal style or
 * of an appended one, so the tests compare numbers as well as properties. Dialog answers are
 * queued before the command, because the dialog runs inside the call. Positions count characters
 * from 0, with one for each paragraph break.
 */
#include "editing/EditingFixture.h"

using FormatTest = EditingFixture;

TEST_F(FormatTest, BoldInvertsEachRunOfAHalfBoldSelection) {
    // "plain " style 0, "bold " style 1 (Heading, bold).
    load({{{QStringLiteral("plain "), 0}, {QStringLiteral("bold "), 1}}});
    // "plain " fills positions 0 to 5 and "bold " 6 to 10, so the selection covers both runs and
    // positions 0 and 6 sample one each.
    select(0, 11);
    editing->format.tbBoldClick();
    const TRVTextStyle& first = textStyle(styleAt(0));
    const TRVTextStyle& second = textStyle(styleAt(6));
    EXPECT_TRUE(first.bold);
    EXPECT_FALSE(second.bold);
    EXPECT_EQ(second.color, QColor(0, 0, 255));  // the rest of the heading style stays
    // Switching bold on and switching it off both go through the conversion, so both results carry
    // its Unicode, charset and non-standard marks.
    for (int no : {styleAt(0), styleAt(6)}) {
        EXPECT_TRUE(textStyle(no).unicode);
        EXPECT_EQ(textStyle(no).charset, 134);
        EXPECT_FALSE(textStyle(no).standard);
    }
}

TEST_F(FormatTest, BoldTwiceComesBackToTheFirstStyleAndGrowsTheSheetByOne) {
    load({{{QStringLiteral("text"), 0}}});
    const int before = textStyleCount();
    select(0, 4);
    editing->format.tbBoldClick();
    const int bold = styleAt(0);
    // Styles are numbered from 0, so an appended one gets the former count as its number.
    EXPECT_EQ(bold, before);
    editing->format.tbBoldClick();
    // Without bold the style equals style 0 again, so that number is reused and no third style
    // appears.
    EXPECT_EQ(styleAt(0), 0);
    editing->format.tbBoldClick();  // the bold copy is found again
    EXPECT_EQ(styleAt(0), bold);
    EXPECT_EQ(textStyleCount(), before + 1);
    // Italic and underline toggle the same way.
    editing->format.tbItalicClick();
    // Each command changes one property of the style the previous one left, so all three flags
    // hold at the end. The count is checked before this, as these steps may append styles.
    editing->format.tbUnderlineClick();
    const TRVTextStyle& s = textStyle(styleAt(0));
    EXPECT_TRUE(s.bold && s.italic && s.underline);
}

TEST_F(FormatTest, WithoutSelectionTheConvertedStyleIsTheStyleOfTheNextTypedText) {
    load({{{QStringLiteral("ab"), 0}}});
    caretAt(1);
    // With nothing selected no character changes; the new style waits for the next insertion. "X"
    // lands at position 1 between "a" and "b", which keep style 0 at positions 0 and 2.
    editing->format.tbBoldClick();
    editor->insertText(QStringLiteral("X"));
    EXPECT_TRUE(textStyle(styleAt(1)).bold);
    EXPECT_EQ(styleAt(0), 0);
    EXPECT_EQ(styleAt(2), 0);
}

TEST_F(FormatTest, IndentStepsClampAt0And200) {
    load({{{QStringLiteral("para"), 0}}});
    caretAt(1);
    // Eleven steps would carry the indent past the upper bound, so it must stop at exactly 200.
    for (int i = 0; i < 11; ++i)
        editing->format.ToolButton1Click();
    EXPECT_EQ(sheet().para(editor->currentParaStyleNo()).leftIndent, 200);
    TRVParaStyle ten;
    ten.leftIndent = 10;
    // A paragraph style is applied by number, so it has to be in the sheet first. An indent of 10
    // is no multiple of the way down from 200 and makes the next step end on the lower bound.
    editor->applyParaStyle(sheet().findOrAddParaStyle(ten));
    editing->format.ToolButton7Click();
    EXPECT_EQ(sheet().para(editor->currentParaStyleNo()).leftIndent, 0);
    EXPECT_EQ(editor->currentParaStyleNo(), 0);  // found again, not appended
    editing->format.ToolButton7Click();
    EXPECT_EQ(sheet().para(editor->currentParaStyleNo()).leftIndent, 0);
}

TEST_F(FormatTest, AlignmentCommandsSetThePendingAlignment) {
    load({{{QStringLiteral("one"), 0}}, {{QStringLiteral("two"), 0}}});
    // "one" is 0 to 2, the break 3 and "two" 4 to 6: both paragraphs are only partly selected, yet
    // alignment applies to each as a whole.
    select(1, 5);
    // The number -1 means that the style's number isn't checked, only its alignment. Left comes
    // last, so it has to find style 0 again after three other alignments.
    const std::pair<TRVAlignment, int> cases[] = {{TRVAlignment::Center, 1},
                                                  {TRVAlignment::Right, -1},
                                                  {TRVAlignment::Justify, -1},
                                                  {TRVAlignment::Left, 0}};
    for (const auto& [alignment, expectedNo] : cases) {
        editing->format.align(alignment);
        for (QTextBlock b = editor->document()->begin(); b.isValid(); b = b.next()) {
            const int no = RVFormat::paraStyleOf(b.blockFormat());
            EXPECT_EQ(sheet().para(no).alignment, alignment);
            if (expectedNo >= 0)
                EXPECT_EQ(no, expectedNo);  // "Centered" and "Paragraph Style" are found
        }
    }
}

TEST_F(FormatTest, SizeBoxConvertsOnEveryChangeOfItsText) {
    load({{{QStringLiteral("text"), 0}}});
    select(0, 4);
    // Typing "14" changes the text to "1" first, then to "14".
    const struct {
        const char* text;
        int size;
    } steps[] = {{"1", 1}, {"14", 14}, {"abc", 12}, {"", 12}, {"20", 20}};
    // The steps build on one another: the selection stays, and each new text converts what the
    // last one produced. "abc" and "" hold no number and both fall back to 12, and "20" then shows
    // that the box still converts.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text);
        cmbFontSize->setEditText(QString::fromLatin1(step.text));
        EXPECT_EQ(textStyle(styleAt(0)).size, step.size);
        // The font dialog's font takes the same size, so it stays in step with the box.
        EXPECT_EQ(dm.fd.font.pointSize(), step.size);
    }
    EXPECT_EQ(pgcData->font(), dm.fd.font);
}

TEST_F(FormatTest, SizeBoxWithTheSqlEditorShownChangesOnlyTheSqlEditor) {
    load({{{QStringLiteral("text"), 0}}});
    select(0, 4);
    // The page shown in pgc2 decides where the size goes; the selection in the note editor must
    // not matter while the SQL editor is in front.
    pgc2->setCurrentWidget(sql);
    const int styles = textStyleCount();
    cmbFontSize->setEditText(QStringLiteral("18"));
    EXPECT_EQ(sql->font().pointSize(), 18);
    EXPECT_EQ(styleAt(0), 0);
    EXPECT_EQ(textStyleCount(), styles);
    // The dialog's font keeps its initial size of 8, since that branch leaves it alone.
    EXPECT_EQ(dm.fd.font.pointSize(), 8);
    EXPECT_EQ(pgcData->font(), dm.fd.font);
    // The fallback to 12 for text without a number holds for the SQL editor too.
    cmbFontSize->setEditText(QStringLiteral("x"));
    EXPECT_EQ(sql->font().pointSize(), 12);
}

TEST_F(FormatTest, FontNameBoxConvertsTheNameOnly) {
    load({{{QStringLiteral("text"), 1}}});
    // With no installed font the box would be empty and itemText(0) would give no name to test
    // with.
    ASSERT_GT(cmbFont->count(), 0);
    select(0, 4);
    const QString family = cmbFont->itemText(0);
    cmbFont->setCurrentIndex(0);
    // Qt emits activated only for a choice by the user, not for setCurrentIndex, so the signal is
    // sent by hand.
    emit cmbFont->activated(0);
    const TRVTextStyle& s = textStyle(styleAt(0));
    EXPECT_EQ(s.fontName, family);
    // Bold and size 10 come from style 1, which the text had before; only the name is replaced.
    EXPECT_TRUE(s.bold);
    EXPECT_EQ(s.size, 10);
    EXPECT_EQ(dm.fd.font.family(), family);
}

TEST_F(FormatTest, TheBoxesFollowTheCaretStyleWithoutConverting) {
    load({{{QStringLiteral("small"), 0}, {QStringLiteral("big"), 5}}});
    // The font of the style need not be installed where the test runs, so its name is added for
    // the box to show.
    cmbFont->addItem(QStringLiteral("宋体"));
    const int styles = textStyleCount();
    caretAt(7);  // inside "big": "Jump 2", 12 pt
    EXPECT_EQ(cmbFontSize->currentText(), QStringLiteral("12"));
    EXPECT_EQ(cmbFont->currentText(), QStringLiteral("宋体"));
    EXPECT_EQ(editing->format.rememberedFontSize(), 12);
    caretAt(2);
    EXPECT_EQ(cmbFontSize->currentText(), QStringLiteral("10"));
    EXPECT_EQ(editing->format.rememberedFontSize(), 10);
    // Setting the boxes changes their text just as typing does. An unchanged count and style 5
    // still at position 6 show that the handlers ignore changes made while the caret's style is
    // being displayed.
    EXPECT_EQ(textStyleCount(), styles);
    EXPECT_EQ(styleAt(6), 5);
}

TEST_F(FormatTest, FontDialogStartsFromTheCaretStyleAndCancelAppliesNothing) {
    load({{{QStringLiteral("text"), 3}}});
    select(0, 4);
    prompts.cancel();
    editing->format.tbnFontInfoClick();
    // Cancel leaves the text alone, but the dialog was loaded from the caret's style before it
    // opened, so its font and colour have changed.
    EXPECT_EQ(styleAt(0), 3);
    EXPECT_EQ(dm.fd.font.family(), QStringLiteral("宋体"));  // loaded from "Keywords"
    EXPECT_TRUE(dm.fd.font.italic());
    EXPECT_EQ(dm.fd.color, QColor(128, 0, 0));

    ui::FontChoice chosen;
    chosen.font = QFont(QStringLiteral("Arial"), 16);
    chosen.font.setBold(true);
    chosen.color = Qt::green;
    prompts.answerFont(chosen);
    editing->format.tbnFontInfoClick();
    const TRVTextStyle& s = textStyle(styleAt(0));
    EXPECT_EQ(s.fontName, QStringLiteral("Arial"));
    EXPECT_EQ(s.size, 16);
    EXPECT_TRUE(s.bold);
    // The chosen font replaces the whole former one: the italic of style 3 goes because the answer
    // isn't italic. Charset 134 is set whatever font is chosen.
    EXPECT_FALSE(s.italic);
    EXPECT_EQ(s.color, QColor(Qt::green));
    EXPECT_EQ(s.charset, 134);
}

TEST_F(FormatTest, ColourCommandsStartFromTheCaretStyle) {
    load({{{QStringLiteral("text"), 1}}});
    select(0, 4);
    prompts.answerColor(Qt::yellow);
    editing->format.N84Click();
    // The prompt records the colour the dialog opened with, here the blue (0, 0, 255) of style 1.
    EXPECT_EQ(prompts.last().defaultValue, QStringLiteral("#0000ff"));
    EXPECT_EQ(textStyle(styleAt(0)).color, QColor(Qt::yellow));
    // No background: the dialog starts from white.
    prompts.answerColor(Qt::cyan);
    editing->format.N85Click();
    EXPECT_EQ(prompts.last().defaultValue, QStringLiteral("#ffffff"));
    EXPECT_EQ(textStyle(styleAt(0)).backColor, QColor(Qt::cyan));
    const int style = styleAt(0);
    prompts.cancel();
    editing->format.N84Click();
    EXPECT_EQ(styleAt(0), style);
}

TEST_F(FormatTest, ApplyFormatWithoutGetFormatAppliesTheDialogsAsTheyStand) {
    load({{{QStringLiteral("text"), 0}}});
    select(0, 4);
    // No caret style has been loaded, so the font and background applied are the dialogs' initial
    // values.
    editing->format.menu_apply_fontClick();
    const TRVTextStyle& s = textStyle(styleAt(0));
    EXPECT_EQ(s.fontName, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(s.size, 8);
    EXPECT_EQ(s.backColor, QColor(Qt::black));
    EXPECT_EQ(s.charset, 134);
    // Applied again, the same style is found: the sheet does not grow.
    const int styles = textStyleCount();
    editing->format.menu_apply_fontClick();
    EXPECT_EQ(textStyleCount(), styles);
    // One undo step takes both conversions back.
    editor->undo();
    EXPECT_EQ(textStyle(styleAt(0)).fontName, QStringLiteral("MS Sans Serif"));
    // Two applications make two undo steps, although each converts both font and background: the
    // first undo leaves the font of the first application, the second brings back style 0.
    editor->undo();
    EXPECT_EQ(styleAt(0), 0);
}

TEST_F(FormatTest, GetFormatThenApplyFormatCopiesFontAndBackground) {
    load({{{QStringLiteral("source"), 3}, {QStringLiteral("target"), 0}}});
    caretAt(2);
    editing->format.menu_get_font_styleClick();
    // An invalid colour stands for "no background". Were it turned into white or black here, the
    // applied style would no longer equal style 3.
    EXPECT_FALSE(dm.cd.isValid());  // "none" taken unchanged
    // "source" takes positions 0 to 5, so "target" is 6 to 11.
    select(6, 12);
    editing->format.menu_apply_fontClick();
    EXPECT_EQ(styleAt(6), 3);  // equal to "Keywords" in every property
    // A colour chosen after "获取格式" becomes the background "应用格式" applies.
    prompts.answerColor(Qt::red);
    editing->format.N84Click();
    // N84Click made the text red and left red in the colour dialog. Applying then takes the text
    // colour (128, 0, 0) from the font dialog and the background from the colour dialog, so red
    // moves from text to background.
    editing->format.menu_apply_fontClick();
    EXPECT_EQ(textStyle(styleAt(6)).backColor, QColor(Qt::red));
    EXPECT_EQ(textStyle(styleAt(6)).color, QColor(128, 0, 0));
}
