/*
 * Drives real dialogs from inside their own event loops and checks both what they show and what
 * the prompts return. A test first queues an action with whenShown, then calls the prompt, which
 * blocks; a timer finds the dialog, and the action inspects and closes it. The order matters,
 * because nothing after the blocking call runs until the dialog is gone. File dialog tests work on
 * two empty files in a temporary folder. The last test checks the filter translation without a
 * dialog.
 */
#include "platform/ui/QtPrompts.h"

#include "platform/ui/FileFilter.h"
#include "platform/ui/FontColorDialog.h"
#include "platform/ui/ReadOnlyFile.h"
#include "platform/ui/TestApplication.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace ui {
namespace {

// Runs `act` on the next modal dialog once it is up. A dialog that never comes (or an act
// that leaves it open) is closed after a while so the test fails instead of hanging.
template <typename Dialog>
void whenShown(std::function<void(Dialog*)> act, int triesLeft = 300) {
    // Polls every 10 ms, so 300 retries give a dialog about three seconds to appear. Each retry
    // queues a new timer instead of waiting, which leaves the event loop free to bring the dialog
    // up.
    QTimer::singleShot(10, [act, triesLeft] {
        // A modal dialog of another type counts as not shown yet. This lets a test wait for a
        // message box while the file dialog below it is still the active one.
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (triesLeft > 0)
                whenShown<Dialog>(act, triesLeft - 1);
            else
                ADD_FAILURE() << "no dialog of the expected type was shown";
            return;
        }
        act(dialog);
        // `dialog` is also the timer's context object, so the check is dropped when the dialog is
        // destroyed within the two seconds, as happens once a prompt returns.
        QTimer::singleShot(2000, dialog, [dialog] {
            if (dialog->isVisible()) {
                ADD_FAILURE() << "dialog left open";
                dialog->reject();
            }
        });
    });
}

// Widgets need a running application object, so SetUp makes sure of one before a test opens a
// dialog.
class QtPromptsTest : public ::testing::Test {
  protected:
    void SetUp() override { ensureTestApplication(); }
    QtPrompts prompts;
};

// The input carries markup and a CR LF: the tags must stay visible as text and the line end must
// become a single line feed.
TEST_F(QtPromptsTest, WarningBoxHasTheFixedCaptionAndShowsTextAsPlainLines) {
    whenShown<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("系统提示:"));
        EXPECT_EQ(box->text(), QStringLiteral("<b>a.mdb</b>\n没有找到！"));
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        box->button(QMessageBox::Ok)->click();
    });
    prompts.showWarning(QStringLiteral("<b>a.mdb</b>\r\n没有找到！"));
}

// Return presses the default button, so its result follows the case's default. The third case has
// Yes as default and still expects false, because Escape must mean No.
TEST_F(QtPromptsTest, ConfirmHasTheFixedCaptionAndTheCallersDefaultButton) {
    struct Case {
        DefaultButton def;
        Qt::Key key;
        bool result;
    } cases[] = {
        {DefaultButton::Yes, Qt::Key_Return, true},
        {DefaultButton::No, Qt::Key_Return, false},
        {DefaultButton::Yes, Qt::Key_Escape, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        // Capturing the case by reference works because confirm blocks until the box closes, while
        // `c` is still in scope.
        whenShown<QMessageBox>([&c](QMessageBox* box) {
            EXPECT_EQ(box->windowTitle(), QStringLiteral("请确认！"));
            EXPECT_EQ(box->text(), QStringLiteral("是否打开生成的文件"));
            EXPECT_EQ(box->defaultButton(),
                      box->button(c.def == DefaultButton::Yes ? QMessageBox::Yes : QMessageBox::No));
            QTest::keyClick(box, c.key);
        });
        EXPECT_EQ(prompts.confirm(QStringLiteral("是否打开生成的文件"), c.def), c.result);
    }
}

// The default is No in all cases, so Return gives No while Escape gives Cancel; this shows that
// the two are set separately. Yes and Cancel are also reached by clicking, and those rows carry
// Key_unknown as a filler that is not sent.
TEST_F(QtPromptsTest, ConfirmOrCancelOffersThreeAnswersAndEscapeCancels) {
    struct Case {
        Qt::Key key;
        QMessageBox::StandardButton click;  // NoButton: the key alone
        YesNoCancel result;
    } cases[] = {
        {Qt::Key_Return, QMessageBox::NoButton, YesNoCancel::No},
        {Qt::Key_Escape, QMessageBox::NoButton, YesNoCancel::Cancel},
        {Qt::Key_unknown, QMessageBox::Yes, YesNoCancel::Yes},
        {Qt::Key_unknown, QMessageBox::Cancel, YesNoCancel::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        whenShown<QMessageBox>([&c](QMessageBox* box) {
            EXPECT_EQ(box->windowTitle(), QStringLiteral("请确认！"));
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            // Three buttons prove that Cancel is really offered and not just reachable by Escape.
            EXPECT_EQ(box->buttons().size(), 3);
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
            if (c.click != QMessageBox::NoButton)
                box->button(c.click)->click();
            else
                QTest::keyClick(box, c.key);
        });
        EXPECT_EQ(prompts.confirmOrCancel(QStringLiteral("覆盖?"), DefaultButton::No), c.result);
    }
}

// The display name is set for the whole process and stays set after this test. The loop runs once
// with a caption and once with an empty one, which must fall back to that name.
TEST_F(QtPromptsTest, ErrorBoxTakesTheGivenCaptionOrTheApplicationTitle) {
    QApplication::setApplicationDisplayName(QStringLiteral("Scrivora"));
    for (const QString& caption : {QStringLiteral("错误"), QString()}) {
        whenShown<QMessageBox>([&caption](QMessageBox* box) {
            EXPECT_EQ(box->windowTitle(), caption.isEmpty() ? QStringLiteral("Scrivora") : caption);
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            box->button(QMessageBox::Ok)->click();
        });
        prompts.showError(QStringLiteral("不能读取图片: /tmp/001.jpg"), caption);
    }
    // A plain message has no caption argument, so it takes the application title too, and it shows
    // no icon.
    whenShown<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Scrivora"));
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        box->button(QMessageBox::Ok)->click();
    });
    prompts.showMessage(QStringLiteral("保存出错，请: 系统->压缩和重整数据库!"));
}

// The trailing spaces in the prompt must reach the label unchanged. The action replaces the
// prefilled text before accepting, so the result proves that the edited value is returned and not
// the initial one.
TEST_F(QtPromptsTest, InputBoxIsPrefilledAndCancelGivesNothing) {
    whenShown<QInputDialog>([](QInputDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("大纲设置"));
        EXPECT_EQ(d->labelText(), QStringLiteral("请输入大纲标题     "));
        EXPECT_EQ(d->textValue(), QStringLiteral("选中的文字"));
        d->setTextValue(QStringLiteral("第一章"));
        d->accept();
    });
    EXPECT_EQ(prompts.inputText(QStringLiteral("大纲设置"), QStringLiteral("请输入大纲标题     "),
                                QStringLiteral("选中的文字")),
              QStringLiteral("第一章"));

    whenShown<QInputDialog>([](QInputDialog* d) { d->reject(); });
    EXPECT_EQ(prompts.inputText(QStringLiteral("大纲设置"), QStringLiteral("p"), QString()), std::nullopt);
}

// The label combines the database name with other text, so the test looks for the name within it
// instead of comparing the whole.
TEST_F(QtPromptsTest, PasswordQuestionIsMaskedAndCanBeCancelled) {
    whenShown<QInputDialog>([](QInputDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("要求输入密码："));
        EXPECT_TRUE(d->labelText().contains(QStringLiteral("work.mdb")));
        EXPECT_EQ(d->textEchoMode(), QLineEdit::Password);
        d->setTextValue(QStringLiteral("s3cret"));
        d->accept();
    });
    EXPECT_EQ(prompts.askPassword(QStringLiteral("work.mdb")), QStringLiteral("s3cret"));

    whenShown<QInputDialog>([](QInputDialog* d) { d->reject(); });
    EXPECT_EQ(prompts.askPassword(QStringLiteral("work.mdb")), std::nullopt);
}

// Adds a temporary folder holding the empty files a.mdb and b.mdb, made anew for each test and
// removed with the fixture. Tests can therefore change permissions or select files without
// affecting one another.
class QtFileDialogTest : public QtPromptsTest {
  protected:
    void SetUp() override {
        QtPromptsTest::SetUp();
        for (const char* name : {"a.mdb", "b.mdb"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    // Types into the name field as a user would. The field is found by the object name it has in
    // Qt's own widget dialog, so this does not work with a native system dialog. A failed ASSERT
    // leaves just this helper, not the calling action.
    static void typeName(QFileDialog* d, const QString& text) {
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
    }
    QTemporaryDir dir;
};

// "backup" is typed over the suggested work.mdb and must come back as backup.mdb in the start
// folder. No such file exists there, so the overwrite question itself does not appear; the test
// checks the option that enables it.
TEST_F(QtFileDialogTest, SaveDialogAddsTheDefaultExtensionAndAsksBeforeOverwriting) {
    FileDialogSpec spec;
    spec.filter = QStringLiteral("数据库备份(*.mdb)|*.mdb");
    spec.defaultExt = QStringLiteral("mdb");
    spec.overwritePrompt = true;
    spec.initialDir = dir.path();
    spec.fileName = QStringLiteral("work.mdb");
    whenShown<QFileDialog>([](QFileDialog* d) {
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(d->nameFilters(), QStringList{QStringLiteral("数据库备份(*.mdb) (*.mdb)")});
        EXPECT_FALSE(d->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(d->defaultSuffix(), QStringLiteral("mdb"));
        typeName(d, QStringLiteral("backup"));
        // accept is protected in QFileDialog, so it is called by name as a slot. The virtual call
        // still reaches an override such as the one that refuses read-only files.
        QMetaObject::invokeMethod(d, "accept");
    });
    const auto choice = prompts.saveFile(spec);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->files, QStringList{dir.filePath(QStringLiteral("backup.mdb"))});
    EXPECT_EQ(choice->filterIndex, 1);
}

// The dialog starts with the suffix xls. Picking the second filter, *.txt;*.csv, must change it to
// txt, the first of its two patterns, so "result" becomes result.txt and the reported filter
// number is 2.
TEST_F(QtFileDialogTest, SaveDialogTakesTheExtensionOfTheFilterTheUserPicks) {
    FileDialogSpec spec;
    spec.title = QStringLiteral("导出");
    spec.filter = QStringLiteral("Excel文档|*.xls|文本|*.txt;*.csv");
    spec.defaultExt = QStringLiteral("xls");
    spec.initialDir = dir.path();
    whenShown<QFileDialog>([](QFileDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("导出"));
        EXPECT_TRUE(d->testOption(QFileDialog::DontConfirmOverwrite)) << "no overwrite prompt asked for";
        auto* combo = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(combo, nullptr);
        // The user picks the second filter.
        combo->setCurrentIndex(1);
        // Changing the index from code does not emit the signals for a choice by the user, so they
        // are sent by hand; the dialog relies on them to report the new filter.
        emit combo->activated(1);
        emit combo->textActivated(combo->currentText());
        EXPECT_EQ(d->defaultSuffix(), QStringLiteral("txt"));
        typeName(d, QStringLiteral("result"));
        QMetaObject::invokeMethod(d, "accept");
    });
    const auto choice = prompts.saveFile(spec);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->files, QStringList{dir.filePath(QStringLiteral("result.txt"))});
    EXPECT_EQ(choice->filterIndex, 2);
}

// Several names are typed in quotes, b before a, and must come back in that order and not sorted.
TEST_F(QtFileDialogTest, OpenDialogReturnsSeveralFilesInTheirOrderOrNothingOnCancel) {
    FileDialogSpec spec;
    spec.filter = QStringLiteral("所有文件(*.*)|*.*");
    spec.initialDir = dir.path();
    spec.multiSelect = true;
    whenShown<QFileDialog>([](QFileDialog* d) {
        EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFiles);
        typeName(d, QStringLiteral("\"b.mdb\" \"a.mdb\""));
        QMetaObject::invokeMethod(d, "accept");
    });
    const auto choice = prompts.openFiles(spec);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->files,
              (QStringList{dir.filePath(QStringLiteral("b.mdb")), dir.filePath(QStringLiteral("a.mdb"))}));

    spec.multiSelect = false;
    whenShown<QFileDialog>([](QFileDialog* d) {
        EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
        d->reject();
    });
    EXPECT_EQ(prompts.openFiles(spec), std::nullopt);
}

// Refusing a file takes two dialogs at once: the message box opens on top of the file dialog, and
// both have to be closed for openFiles to return.
TEST_F(QtFileDialogTest, OpenDialogCanRefuseAReadOnlyFileAndStayOpen) {
    const QString readOnly = dir.filePath(QStringLiteral("a.mdb"));
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    EXPECT_TRUE(IsReadOnlyFile(readOnly));
    EXPECT_FALSE(IsReadOnlyFile(dir.filePath(QStringLiteral("b.mdb"))));
    FileDialogSpec spec;
    spec.filter = QStringLiteral("数据库(*.mdb)|*.mdb|");
    spec.initialDir = dir.path();
    spec.noReadOnlyReturn = true;
    bool told = false, stayed = false;
    whenShown<QFileDialog>([&](QFileDialog* d) {
        // The action for the message box must be queued before accept is called, because accept
        // blocks until that box is closed.
        whenShown<QMessageBox>([&told](QMessageBox* box) {
            told = box->text().contains(QStringLiteral("此文件为只读文件。"));
            box->accept();
        });
        typeName(d, QStringLiteral("a.mdb"));
        QMetaObject::invokeMethod(d, "accept");  // refused: the message box comes and goes
        // Read after the box is gone: a visible dialog means the refusal did not end it. The
        // reject that follows then makes openFiles return nothing.
        stayed = d->isVisible();
        d->reject();
    });
    EXPECT_EQ(prompts.openFiles(spec), std::nullopt);
    EXPECT_TRUE(told);
    EXPECT_TRUE(stayed);
}

// A size of 100 set in the chooser must come back as 72, the upper limit. The charset is not
// touched in the dialog and has to pass through from `initial` unchanged.
TEST_F(QtPromptsTest, FontDialogStartsFromTheWorkingFontAndKeepsSizesWithin1To72) {
    FontChoice initial;
    initial.font = QFont(QStringLiteral("Sans Serif"), 11);
    initial.color = Qt::darkGreen;
    initial.charset = 134;
    whenShown<FontColorDialog>([](FontColorDialog* d) {
        EXPECT_EQ(d->fontChooser()->currentFont().pointSize(), 11);
        QFont big = d->fontChooser()->currentFont();
        big.setPointSize(100);
        d->fontChooser()->setCurrentFont(big);
        d->setColor(Qt::red);
        d->accept();
    });
    const auto chosen = prompts.chooseFont(initial);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->font.pointSize(), 72);
    EXPECT_EQ(chosen->color, QColor(Qt::red));
    EXPECT_EQ(chosen->charset, 134);

    whenShown<FontColorDialog>([](FontColorDialog* d) { d->reject(); });
    EXPECT_EQ(prompts.chooseFont(initial), std::nullopt);
}

// The picked colour differs from the start colour, so returning the initial value by mistake would
// fail the test.
TEST_F(QtPromptsTest, ColourDialogStartsFromTheWorkingColour) {
    whenShown<QColorDialog>([](QColorDialog* d) {
        EXPECT_EQ(d->currentColor(), QColor(Qt::blue));
        d->setCurrentColor(Qt::yellow);
        d->accept();
    });
    EXPECT_EQ(prompts.chooseColor(Qt::blue), QColor(Qt::yellow));
    whenShown<QColorDialog>([](QColorDialog* d) { d->reject(); });
    EXPECT_EQ(prompts.chooseColor(Qt::blue), std::nullopt);
}

// The filter string holds descriptions and patterns in turn, parted by bars. The cases cover a
// trailing bar, which adds no entry; a description without a pattern, which matches everything;
// *.*, which becomes * and has no extension; and an empty string, which gives no filters.
TEST(FileFilter, TranslatesTheFilterForm) {
    struct Case {
        QString filter;
        QStringList qt;
        QStringList extensions;
    } cases[] = {
        {QStringLiteral("数据库(*.mdb)|*.mdb|"),
         {QStringLiteral("数据库(*.mdb) (*.mdb)")},
         {QStringLiteral("mdb")}},
        {QStringLiteral("Graphics(*.bmp;*.jpg)|*.bmp;*.jpg|All(*.*)|*.*"),
         {QStringLiteral("Graphics(*.bmp;*.jpg) (*.bmp *.jpg)"), QStringLiteral("All(*.*) (*)")},
         {QStringLiteral("bmp"), QString()}},
        {QStringLiteral("Excel文档|*.xls"), {QStringLiteral("Excel文档 (*.xls)")}, {QStringLiteral("xls")}},
        {QStringLiteral("只有描述"), {QStringLiteral("只有描述 (*)")}, {QString()}},
        {QString(), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        const FileFilter f(c.filter);
        EXPECT_EQ(f.qtNameFilters(), c.qt);
        // Filter numbers start at 1 and the lists at 0, hence the added one here and in the loops
        // below.
        for (qsizetype i = 0; i < c.extensions.size(); ++i)
            EXPECT_EQ(f.extensionOf(int(i) + 1), c.extensions[i]);
        for (qsizetype i = 0; i < c.qt.size(); ++i)
            EXPECT_EQ(f.indexOfQtFilter(c.qt[i]), i + 1);
        for (std::size_t i = 0; i < f.entries().size(); ++i)  // as a dialog hiding the patterns names it
            EXPECT_EQ(f.indexOfQtFilter(f.entries()[i].description), int(i) + 1);
        // An unknown filter gives 0, which is no valid number, and a number out of range gives an
        // empty extension. QtPrompts builds its fallbacks on both.
        EXPECT_EQ(f.indexOfQtFilter(QStringLiteral("other")), 0);
        EXPECT_EQ(f.extensionOf(99), QString());
    }
}

}  // namespace
}  // namespace ui
