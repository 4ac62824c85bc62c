/*
 * Runs the paste, picture and separator commands inside a real main window, mostly through its
 * menu actions, and checks the document model, the recorded prompts and the export folder. The
 * fixture reduces the open document to "text ", so whatever else turns up came from the command
 * under test. Answers to dialogs are queued in `prompts` before a command runs, and the question
 * asked is read back from there afterwards. The clipboard is shared by the whole process, so tests
 * fill it themselves and the teardown empties it.
 */
#include "editing/PictureCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>

#include "app/MainWindowTestFixture.h"
#include "editing/Editing.h"
#include "platform/richedit/RVPictureFile.h"
#include "platform/richedit/RVTestDocs.h"

namespace {

class PictureCommandsTest : public MainWindowTest {
  protected:
    // The base set-up must run first, as editor() reaches through its window. The caret ends
    // behind "text ", which is why a plain paste later gives "text plain".
    void SetUp() override {
        MainWindowTest::SetUp();
        openSample();
        editor().clearDocument();
        editor().insertText(QStringLiteral("text "));
    }
    void TearDown() override {
        QApplication::clipboard()->clear();
        MainWindowTest::TearDown();
    }
    TRichViewEdit& editor() { return *window_->RichViewEdit1; }
    TPictureCommands& pictures() { return window_->editing().pictures; }
    // Spelled out instead of built from kTempPicture, so that a changed name or folder makes the
    // tests fail.
    QString tempPicture() { return folder_ + "export/001.jpg"; }
    std::vector<RVPicture> picturesInDocument() {
        std::vector<RVPicture> out;
        for (const RVBlock& b : editor().toModel().blocks)
            for (const RVItem& item : b.para.items)
                if (item.kind == RVItem::Kind::Picture)
                    out.push_back(item.picture);
        return out;
    }
    // The factors keep the gradients within a byte: red ends at 63 * 4 = 252 and green at 47 * 5 =
    // 235.
    static QImage screenshot() {
        QImage image(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x * 4, y * 5, 128));
        return image;
    }
    // `name` is relative to the test folder, and a subfolder in it must exist already. The file is
    // closed on return, so callers can read it at once.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(folder_ + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
};

TEST_F(PictureCommandsTest, APastedPictureIsStoredAsJpegAtQualityNinety) {
    QApplication::clipboard()->setImage(screenshot());
    window_->menus().action("menuPast_pic")->trigger();
    const std::vector<RVPicture> pics = picturesInDocument();
    ASSERT_EQ(pics.size(), 1u);
    EXPECT_EQ(pics[0].format, "jpg");
    EXPECT_EQ(pics[0].width, 64);
    EXPECT_EQ(pics[0].name, QString());
    EXPECT_EQ(pics[0].vAlign, TRVVAlign::Baseline);
    const RVTestDocs::JpegFacts facts = RVTestDocs::jpegFacts(pics[0].data);
    // The file does not record its quality, but the first quantiser shows it: libjpeg scales the
    // standard 16 at quality 90 to (16 * 20 + 50) / 100, which is 3 in integers.
    EXPECT_EQ(facts.firstQuant, 3);
    EXPECT_TRUE(facts.baseline);
    EXPECT_EQ(facts.components, 3);
    EXPECT_FALSE(QFile::exists(tempPicture()));
    EXPECT_TRUE(notebook().documents.modifiedFlag());
}

TEST_F(PictureCommandsTest, APicturePasteWithOnlyTextOnTheClipboardInsertsNothing) {
    // Also when an earlier run left its temporary picture behind.
    for (bool leftover : {false, true}) {
        SCOPED_TRACE(leftover);
        if (leftover)
            writeFile("export/001.jpg", RVTestDocs::jpegBytes(8, 8));
        QApplication::clipboard()->setText(QStringLiteral("only text"));
        // Queued before the call, because the error is raised and answered inside PastePicture().
        prompts.acknowledge();
        pictures().PastePicture();
        EXPECT_EQ(prompts.last().kind, ui::PromptKind::Error);
        EXPECT_EQ(prompts.last().caption, QStringLiteral("错误"));
        EXPECT_EQ(prompts.last().text, QStringLiteral("不能读取图片: ") + tempPicture());
        EXPECT_TRUE(picturesInDocument().empty());
        EXPECT_EQ(editor().plainText(), QStringLiteral("text "));
        // Holds in both rounds: the command removes the leftover before it looks at the clipboard.
        EXPECT_FALSE(QFile::exists(tempPicture()));
    }
}

TEST_F(PictureCommandsTest, PasteVariants) {
    auto* mime = new QMimeData;
    mime->setHtml(QStringLiteral("<b>bold</b>"));
    mime->setText(QStringLiteral("plain"));
    // The clipboard takes ownership of `mime`, so the test does not delete it.
    QApplication::clipboard()->setMimeData(mime);
    window_->menus().action("N71")->trigger();
    EXPECT_EQ(editor().plainText(), QStringLiteral("text plain"));
    // The same clipboard now yields its HTML instead of its plain text, and the result lands
    // behind the first paste.
    window_->menus().action("N20")->trigger();
    EXPECT_EQ(editor().plainText(), QStringLiteral("text plainbold"));
    const RVDocModel doc = editor().toModel();
    EXPECT_TRUE(editor().rvStyle().text(doc.blocks[0].para.items.back().text.style).bold);
}

TEST_F(PictureCommandsTest, InsertingAPictureFromAFile) {
    const QString good = writeFile("a.jpg", RVTestDocs::jpegBytes(20, 10));
    prompts.answerFile(good);
    window_->menus().action("N80")->trigger();
    const ui::AskedPrompt& asked = prompts.last();
    EXPECT_EQ(asked.kind, ui::PromptKind::OpenFile);
    EXPECT_EQ(asked.file.title, QStringLiteral("插入图片"));
    EXPECT_EQ(asked.file.filter, QString::fromUtf8(TPictureCommands::kPictureFilter));
    std::vector<RVPicture> pics = picturesInDocument();
    ASSERT_EQ(pics.size(), 1u);
    // Unlike a pasted picture, one from a file keeps its bytes unchanged.
    EXPECT_EQ(pics[0].data, RVTestDocs::jpegBytes(20, 10));

    // A damaged file or one without a reader: a warning, nothing inserted.
    for (const QString& bad : {writeFile("bad.jpg", "garbage"), writeFile("a.wmf", QByteArray(100, 'x'))}) {
        // Two answers in the order they are used: the file choice, then the warning about it.
        prompts.answerFile(bad).acknowledge();
        pictures().InsertPicture();
        EXPECT_EQ(prompts.last().text, QStringLiteral("读取图片") + bad + QStringLiteral("失败！"));
    }
    prompts.cancel();
    pictures().InsertPicture();
    // Still the one good picture, after two unreadable files and a cancelled dialog.
    EXPECT_EQ(picturesInDocument().size(), 1u);

    // The title stays on the shared dialog: opening a database shows it too.
    prompts.cancel();
    window_->ChooseDatabase(false);
    EXPECT_EQ(prompts.last().file.title, QStringLiteral("插入图片"));
}

TEST_F(PictureCommandsTest, TheSeparatorTakesItsWidthFromKeyFortyEight) {
    struct Case {
        // Text that is no number and a number below 1 both fall back to width 1; "3" is taken as
        // it is.
        const char* value;
        int width;
    } cases[] = {{"", 1}, {"orcl", 1}, {"3", 3}, {"0", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        window_->settings().WriteSetting(48, QString::fromUtf8(c.value));
        // Removes the line of the previous case, which would otherwise be checked against this
        // width.
        editor().clearDocument();
        window_->menus().action("menu_split")->trigger();
        const RVDocModel doc = editor().toModel();
        // Without this flag a document with no line in it would pass, since the checks in the loop
        // would not run.
        bool found = false;
        for (const RVBlock& b : doc.blocks)
            for (const RVItem& item : b.para.items)
                if (item.kind == RVItem::Kind::Line) {
                    found = true;
                    EXPECT_EQ(item.line.width, c.width);
                    EXPECT_EQ(item.line.style, TRVLineStyle::Solid);
                    EXPECT_FALSE(item.line.color.isValid());
                }
        EXPECT_TRUE(found);
    }
}

}  // namespace
