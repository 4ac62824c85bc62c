/*
 * Drives the find and replace handlers directly, with the dialogs' fields set from code, and
 * compares text, selection and message. A warning appears inside the handler call, so its
 * acknowledgement is queued beforehand. Where a search is expected to succeed nothing is queued,
 * because an unused answer fails the test at its end.
 */
#include "editing/FindReplace.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include "editing/EditingTestFixture.h"
#include "editing/TFindReplaceDialog.h"

namespace {

class FindReplaceTest : public EditingTest {
  protected:
    // Built on first use. As a member of the derived class it is destroyed before the base's
    // window, so the dialogs are gone before their parent would delete them.
    TFindReplace& finder() {
        if (!finder_)
            finder_ = std::make_unique<TFindReplace>(w);
        return *finder_;
    }
    TFindReplaceDialog& rd() { return finder().rd(); }
    // Sets match case too, off by default, so a test does not depend on what was set before.
    void setReplace(const QString& find, const QString& replacement, bool matchCase = false) {
        rd().setFindText(find);
        rd().edtReplace->setText(replacement);
        rd().chkMatchCase->setChecked(matchCase);
    }
    QString lastWarning() { return prompts.last().text; }

    std::unique_ptr<TFindReplace> finder_;
};

TEST_F(FindReplaceTest, ReplaceAllOfATextByOneHoldingItEnds) {
    setText(QStringLiteral("a banana\nand a"));
    caretAt(0);
    setReplace(QStringLiteral("a"), QStringLiteral("aa"));
    prompts.acknowledge();
    finder().rdReplace(true);
    // Six hits: one in "a", three in "banana", one in "and" and the last "a". The letters put in
    // are not searched again, otherwise this would never end.
    EXPECT_EQ(text(), QStringLiteral("aa baanaanaa\naand aa"));
    EXPECT_EQ(lastWarning(), QStringLiteral("共查找替换了6次!"));
    EXPECT_EQ(prompts.last().kind, ui::PromptKind::Warning);
    // One undo step takes every replacement back.
    editor->undo();
    EXPECT_EQ(text(), QStringLiteral("a banana\nand a"));
}

TEST_F(FindReplaceTest, ReplaceAllStartsAtTheCaretAndCountsWhatItReplaced) {
    struct Case {
        const char* name;
        int from, to;  // selection before Replace All
        const char* result;
        int count;
    } cases[] = {
        {"caret in the middle", 9, 9, "one two one thr", 1},
        {"selected hit replaced first", 4, 7, "one thr one thr", 2},
        {"no hit, no matching selection", 12, 15, "one two one two", 0},
    };
    // In "one two one two" the word "two" stands at 4 and at 12. From caret 9 only the second is
    // reached; with 4 to 7 selected both are replaced.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setText(QStringLiteral("one two one two"));
        select(c.from, c.to);
        // The case expecting 0 searches for "zzz", so the selected "two" at 12 to 15 does not
        // match either.
        setReplace(c.count == 0 ? QStringLiteral("zzz") : QStringLiteral("two"), QStringLiteral("thr"));
        prompts.acknowledge();
        finder().rdReplace(true);
        EXPECT_EQ(text(), QString::fromUtf8(c.result));
        EXPECT_EQ(lastWarning(), QStringLiteral("共查找替换了%1次!").arg(c.count));
    }
}

TEST_F(FindReplaceTest, ReplaceComparesExactlyWhateverTheMatchCaseOption) {
    setText(QStringLiteral("SELECT x select"));
    caretAt(0);
    setReplace(QStringLiteral("select"), QStringLiteral("pick"));
    // Match case is off, so the search accepts "SELECT" for "select".
    finder().rdFind();
    ASSERT_EQ(editor->selectedText(), QStringLiteral("SELECT"));
    // The hit differs in case: Replace leaves it and moves on to the next hit.
    finder().rdReplace(false);
    EXPECT_EQ(text(), QStringLiteral("SELECT x select"));
    // The untouched "SELECT" fills 0 to 5 and "x" is at 7, so the next hit begins at 9. It was
    // found, hence no warning to acknowledge.
    EXPECT_EQ(editor->textCursor().selectionStart(), 9);
    // That one is exact: replaced; no further hit.
    prompts.acknowledge();
    finder().rdReplace(false);
    EXPECT_EQ(text(), QStringLiteral("SELECT x pick"));
    EXPECT_EQ(lastWarning(), QStringLiteral("查找结束!"));
    // Replace All replaces every hit it finds, whatever its case.
    setText(QStringLiteral("SELECT x Select"));
    // With a bare caret there is no selection to compare exactly, so both words are left to the
    // search and its options.
    caretAt(0);
    prompts.acknowledge();
    finder().rdReplace(true);
    EXPECT_EQ(text(), QStringLiteral("pick x pick"));
}

TEST_F(FindReplaceTest, SearchesEndWithTheirOwnMessages) {
    setText(QStringLiteral("alpha beta alpha"));
    caretAt(0);
    TFindReplaceDialog& fd = finder().FindDialog1();
    fd.setFindText(QStringLiteral("alpha"));
    finder().FindDialog1Find();
    // A hit that begins right at the caret counts.
    EXPECT_EQ(editor->textCursor().selectionStart(), 0);
    finder().FindDialog1Find();
    EXPECT_EQ(editor->textCursor().selectionStart(), 11);
    prompts.acknowledge();
    finder().FindDialog1Find();  // no wrap-around
    EXPECT_EQ(lastWarning(), QStringLiteral("查找完毕"));
    // Upwards from the end, in the find dialog only.
    fd.rbUp->setChecked(true);
    // The caret goes behind the last "alpha", which fills 11 to 15, so the upward search meets
    // that one first.
    caretAt(16);
    finder().FindDialog1Find();
    EXPECT_EQ(editor->textCursor().selectionStart(), 11);
    // The replace dialog has its direction group disabled and keeps searching downwards, whatever
    // the find dialog is set to.
    EXPECT_FALSE(rd().grpDirection->isEnabled());
    EXPECT_TRUE(rd().options().down);

    caretAt(0);
    rd().setFindText(QStringLiteral("gamma"));
    prompts.acknowledge();
    finder().rdFind();
    // The replace dialog puts the text it searched for in front of the message.
    EXPECT_EQ(lastWarning(), QStringLiteral("gamma查找结束!"));
}

TEST_F(FindReplaceTest, OpeningTheReplaceDialogTakesTheFirstSelectedLine) {
    setText(QStringLiteral("first line\nsecond\nthird"));
    select(0, int(text().size()));
    finder().menuFind_ReplaceClick();
    EXPECT_EQ(rd().findText(), QStringLiteral("first line"));
    EXPECT_TRUE(rd().isVisible());
    EXPECT_FALSE(rd().isModal());
    // Without a selection the dialog keeps its find text.
    caretAt(3);
    // Hidden first, so that the menu command has to open it again.
    rd().hide();
    finder().menuFind_ReplaceClick();
    EXPECT_EQ(rd().findText(), QStringLiteral("first line"));
}

}  // namespace
