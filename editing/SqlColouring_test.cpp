// SQL colouring and hint words in the note editor of the main window: Ctrl+Q on a
// selection of several lines, a space after a keyword, Alt+/ with the hint file of the
// column, and the clipboard a typed space leaves alone.
#include "app/MainWindowTestFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextList>

#include "editing/Editing.h"
#include "platform/codeedit/TSynEdit.h"
#include "platform/codeedit/TSynSQLSyn.h"
#include "platform/richedit/RVFormat.h"
#include "platform/ui/RecordingShell.h"

namespace {

const QColor kMaroon(128, 0, 0);

class SqlColouringTest : public MainWindowTest {
  protected:
    TRichViewEdit& editor() { return *window_->RichViewEdit1; }
    // The shown document emptied, the caret in it, as the user starts to type.
    void startTyping(const QString& column) {
        openSample();
        selectColumn(column);
        editor().selectAll();
        editor().insertText(QString());
        editor().setFocus();
    }
    // The text style of the character at `position`.
    const TRVTextStyle& styleAt(int position) {
        QTextCursor c(editor().document());
        c.setPosition(position + 1);
        const int no = c.charFormat().intProperty(RVFormat::TextStyleNo);
        return editor().rvStyle().textStyles.at(size_t(no));
    }
    int styleNoAt(int position) {
        QTextCursor c(editor().document());
        c.setPosition(position + 1);
        return c.charFormat().intProperty(RVFormat::TextStyleNo);
    }
    void writeHints(const QString& column, const QStringList& lines) {
        QFile f(folder_ + column + ".txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& line : lines)
            f.write(QByteArray::fromStdString(ui::Text936::encode(line)) + "\r\n");
    }
    QStringList menuCaptions() {
        QStringList captions;
        for (QAction* a : window_->editing().hintWords.popWords()->actions())
            captions << a->text();
        return captions;
    }
    void altSlash() {
        QTest::keyPress(&editor(), Qt::Key_Slash, Qt::AltModifier);
        QTest::keyRelease(&editor(), Qt::Key_Slash, Qt::AltModifier);
    }
};

TEST_F(SqlColouringTest, ASpaceAfterAKeywordColoursItAndKeepsTheClipboard) {
    startTyping("oracle");
    QApplication::clipboard()->setText(QStringLiteral("what the user copied"));
    window_->SynEdit1->setText(QStringLiteral("select * from workbench"));
    const int before = editor().currentTextStyleNo();
    const int size = editor().rvStyle().textStyles.at(size_t(before)).size;

    QTest::keyClicks(&editor(), QStringLiteral("select"));
    QTest::keyClick(&editor(), Qt::Key_Space);
    QTest::keyClicks(&editor(), QStringLiteral("x"));

    EXPECT_EQ(editor().plainText(), QStringLiteral("select x"));
    const TRVTextStyle& keyword = styleAt(0);
    EXPECT_EQ(keyword.color, kMaroon);
    EXPECT_EQ(keyword.fontName, window_->menus().cmbFont->currentText());
    EXPECT_EQ(keyword.size, size);
    // The space and what follows are in the style the caret had.
    EXPECT_EQ(styleNoAt(6), before);
    EXPECT_EQ(styleNoAt(7), before);
    EXPECT_EQ(dm_->SynSQLSyn1->SQLDialect(), SqlDialect::Oracle);
    // Neither the workbench's text nor the clipboard changed.
    EXPECT_EQ(window_->SynEdit1->text(), QStringLiteral("select * from workbench"));
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    EXPECT_EQ(clip->text(), QStringLiteral("what the user copied"));
    EXPECT_FALSE(clip->hasFormat(QStringLiteral("text/rtf")));
}

// The first word of a list paragraph, coloured as its space is typed, leaves the
// paragraph in its list.
TEST_F(SqlColouringTest, AWordTypedIntoAnEmptyListParagraphKeepsTheList) {
    startTyping("oracle");
    window_->editing().lists.N64Click();  // Ctrl+D: bullets
    QTest::keyClicks(&editor(), QStringLiteral("select x"));
    EXPECT_EQ(editor().plainText(), QStringLiteral("select x"));
    EXPECT_EQ(styleAt(0).color, kMaroon);
    EXPECT_NE(editor().document()->firstBlock().textList(), nullptr);
    EXPECT_EQ(editor().toModel().blocks.at(0).para.listStyle,
              editor().rvStyle().findListStyle(TRVStyle::bulletTemplate()));
}

TEST_F(SqlColouringTest, TheColumnChoosesTheDialectAndASpaceAfterADelimiterColoursNothing) {
    startTyping("sqlserver");
    QTest::keyClicks(&editor(), QStringLiteral("top"));
    QTest::keyClick(&editor(), Qt::Key_Space);
    EXPECT_EQ(dm_->SynSQLSyn1->SQLDialect(), SqlDialect::SqlServer2000);
    // Another column leaves the dialect as it was.
    selectColumn("javascript");
    editor().selectAll();
    editor().insertText(QString());
    QTest::keyClicks(&editor(), QStringLiteral("var"));
    QTest::keyClick(&editor(), Qt::Key_Space);
    EXPECT_EQ(dm_->SynSQLSyn1->SQLDialect(), SqlDialect::SqlServer2000);
    // After a delimiter the word is empty: the editor types its own space.
    window_->SynEdit1->setText(QStringLiteral("kept"));
    QTest::keyClicks(&editor(), QStringLiteral("("));
    QTest::keyClick(&editor(), Qt::Key_Space);
    QTest::keyClick(&editor(), Qt::Key_Space);
    EXPECT_EQ(editor().plainText(), QStringLiteral("var (  "));
    EXPECT_EQ(window_->SynEdit1->text(), QStringLiteral("kept"));
}

TEST_F(SqlColouringTest, ASpaceInAHyperlinkLeavesTheLinkAsItIs) {
    startTyping("oracle");
    editor().applyTextStyle(4);
    QTest::keyClicks(&editor(), QStringLiteral("select"));
    QTest::keyClick(&editor(), Qt::Key_Space);
    EXPECT_EQ(editor().plainText(), QStringLiteral("select "));
    EXPECT_EQ(styleNoAt(0), 4);
    EXPECT_TRUE(styleAt(5).hyperlink);
}

// A space typed at a link's end is plain text after the link; the link's last word is
// not coloured.
TEST_F(SqlColouringTest, ASpaceAtALinksEndLeavesTheLinkAsItIs) {
    startTyping("oracle");
    editor().insertText(QStringLiteral("see "));
    editor().applyTextStyle(4);
    editor().insertTextItem(QStringLiteral("select"), QStringLiteral("http://example.org/"));
    QTest::keyClick(&editor(), Qt::Key_Home);
    QTest::keyClick(&editor(), Qt::Key_End);
    QTest::keyClick(&editor(), Qt::Key_Space);
    EXPECT_EQ(editor().plainText(), QStringLiteral("see select "));
    const std::vector<RVItem> items = editor().toModel().blocks.at(0).para.items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].text.text, QStringLiteral("select"));
    EXPECT_EQ(items[1].text.style, 4);
    EXPECT_EQ(items[1].text.tag, QStringLiteral("http://example.org/"));
    EXPECT_EQ(items[2].text.text, QStringLiteral(" "));
    EXPECT_EQ(items[2].text.style, items[0].text.style);
}

TEST_F(SqlColouringTest, CtrlQColoursEachSelectedLineAsItsOwnParagraph) {
    startTyping("oracle");
    editor().insertText(QStringLiteral("select a\nfrom t\nwhere b = 'x'"));
    editor().selectAll();
    window_->menus().action("SQL6")->trigger();

    EXPECT_EQ(window_->SynEdit1->text(), QStringLiteral("select a\nfrom t\nwhere b = 'x'"));
    QStringList paragraphs;
    for (QTextBlock b = editor().document()->begin(); b.isValid(); b = b.next())
        paragraphs << b.text();
    ASSERT_GE(paragraphs.size(), 3);
    EXPECT_EQ(paragraphs.mid(0, 3), (QStringList{"select a", "from t", "where b = 'x'"}));
    const QTextBlock from = editor().document()->findBlockByNumber(1);
    const QTextBlock where = editor().document()->findBlockByNumber(2);
    EXPECT_EQ(styleAt(0).color, kMaroon);
    EXPECT_EQ(styleAt(from.position()).color, kMaroon);
    EXPECT_EQ(styleAt(where.position() + 10).color, QColor(255, 0, 0));  // the string
    EXPECT_NE(styleAt(7).color, kMaroon);                                // a name
    // The coloured text came through the clipboard, which keeps it.
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("text/rtf")));

    // Nothing selected: the SQL editor is emptied and nothing is coloured.
    const QString text = editor().plainText();
    window_->menus().action("SQL6")->trigger();
    EXPECT_TRUE(window_->SynEdit1->text().isEmpty());
    EXPECT_EQ(editor().plainText(), text);
}

TEST_F(SqlColouringTest, AltSlashOffersTheHintsThatStartWithTheWord) {
    writeHints("oracle", {"SELECT * FROM", "set x", "Select", "", "  ", " SELECT", "sel", "select 中文"});
    startTyping("oracle");
    QTest::keyClicks(&editor(), QStringLiteral("sel"));
    altSlash();
    EXPECT_EQ(menuCaptions(), (QStringList{"SELECT * FROM", "Select", "sel", "select 中文"}));
    EXPECT_EQ(editor().plainText(), QStringLiteral("sel"));  // Alt+/ types nothing
    window_->editing().hintWords.popWords()->actions().at(3)->trigger();
    EXPECT_EQ(editor().plainText(), QStringLiteral("select 中文"));

    // An empty word: every line that is not blank.
    QTest::keyClicks(&editor(), QStringLiteral(" "));
    altSlash();
    EXPECT_EQ(menuCaptions().size(), 6);
    // A column without a hint file: an empty menu.
    selectColumn("java2");
    altSlash();
    EXPECT_TRUE(menuCaptions().isEmpty());
}

// A hint chosen for a word of a hyperlink, at its end or inside it, replaces the word
// within the link: the link keeps its style and target.
TEST_F(SqlColouringTest, AHintChosenForAWordOfALinkKeepsTheLink) {
    writeHints("oracle", {"selection"});
    const std::vector<std::pair<const char*, int>> carets = {{"at the link's end", 0},
                                                             {"inside the link", 2}};
    startTyping("oracle");
    const int plain = editor().currentTextStyleNo();
    for (const auto& [name, back] : carets) {
        SCOPED_TRACE(name);
        editor().selectAll();
        editor().insertText(QString());
        editor().applyTextStyle(plain);
        editor().insertText(QStringLiteral("see "));
        editor().applyTextStyle(4);
        editor().insertTextItem(QStringLiteral("sel"), QStringLiteral("http://example.org/"));
        QTest::keyClick(&editor(), Qt::Key_Home);
        QTest::keyClick(&editor(), Qt::Key_End);
        for (int i = 0; i < back; ++i)
            QTest::keyClick(&editor(), Qt::Key_Left);
        altSlash();
        ASSERT_EQ(menuCaptions(), QStringList{"selection"});
        window_->editing().hintWords.popWords()->actions().at(0)->trigger();
        EXPECT_EQ(editor().plainText(), QStringLiteral("see selection"));
        const std::vector<RVItem> items = editor().toModel().blocks.at(0).para.items;
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[1].text.text, QStringLiteral("selection"));
        EXPECT_EQ(items[1].text.style, 4);
        EXPECT_EQ(items[1].text.tag, QStringLiteral("http://example.org/"));
    }
}

TEST_F(SqlColouringTest, HintFilesOpenInTheUsersEditor) {
    writeHints("oracle", {"select"});
    openSample();
    ui::RecordingShell shell;
    ui::ScopedShell scopedShell(shell);
    prompts.answerFile(folder_ + "oracle.txt");
    window_->menus().action("Word1")->trigger();
    EXPECT_EQ(prompts.last().file.filter, QStringLiteral("提示单词文件(*.txt)|*.txt"));
    EXPECT_EQ(prompts.last().file.initialDir, folder_);
    EXPECT_EQ(shell.opened(), QStringList{folder_ + "oracle.txt"});
    prompts.answerFile(folder_ + "gone.txt");
    window_->menus().action("Word1")->trigger();
    EXPECT_EQ(shell.opened().size(), 1);
}

}  // namespace
