/*
 * Tests the preview from pagination to printed output without waiting for a user. preview()
 * replaces TPrinting's OnShowPreview with a callback that works the form while menuPrintClick() is
 * still running, so the form exists only inside that callback and a page count needed later is
 * copied to a local outside it. The printer choice is replaced in the same way. The finished PDF
 * is read back with the external programs pdfinfo and pdftotext, which have to be installed.
 */
#include "editing/Printing.h"

#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "editing/EditingTestFixture.h"
#include "editing/TfrmPreview.h"
#include "platform/richedit/RVPrintPreview.h"

namespace {

class PrintingTest : public EditingTest {
  protected:
    // The base class is built first, so `w` is ready when TPrinting copies it.
    PrintingTest() : printing(w) {}

    // Numbered lines, one paragraph each: "line 0", "line 1", ...
    void lines(int count) {
        RVDocModel doc;
        for (int i = 0; i < count; ++i)
            doc.addParagraph(RVTestDocs::paragraph(QStringLiteral("line %1").arg(i)));
        editor->loadModel(doc, RVTestDocs::sheet());
    }
    // Opens the preview and runs `inside` while it is shown.
    void preview(const std::function<void(TfrmPreview&)>& inside) {
        // A document without pages opens no preview. The checks in `inside` would then be skipped
        // silently, so this flag turns that into a failure.
        bool shown = false;
        // Captures locals of this call by reference, so a later preview has to come through
        // preview() again, which installs a new callback.
        printing.OnShowPreview = [&](TfrmPreview& form) {
            shown = true;
            form.resize(800, 600);
            inside(form);
        };
        printing.menuPrintClick();
        ASSERT_TRUE(shown);
    }
    static QString run(const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        // A program that is missing, too slow or unsuccessful yields a text with its error output.
        // A search for expected text then fails and prints the reason.
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return QStringLiteral("<%1 failed: %2>")
                .arg(program, QString::fromLocal8Bit(p.readAllStandardError()));
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    TPrinting printing;
};

TEST_F(PrintingTest, PageButtonsWriteTheCounter) {
    setText(QStringLiteral("short"));
    for (int i = 0; i < 130; ++i)
        editor->insertText(QStringLiteral("a longer line of text that fills the page\n"));
    preview([&](TfrmPreview& form) {
        const int pages = form.rvpp->pageCount();
        // With a single page, next, previous and last would all stay put and the checks below
        // would show nothing.
        ASSERT_GE(pages, 2);
        const QString counter = QStringLiteral("第%1页 共 %2 页");
        EXPECT_EQ(form.lblPageCounter->text(), counter.arg(1).arg(pages));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Scrivora-打印预览"));
        form.Button2Click();  // previous on page 1 stays there
        EXPECT_EQ(form.lblPageCounter->text(), counter.arg(1).arg(pages));
        form.Button3Click();
        EXPECT_EQ(form.lblPageCounter->text(), counter.arg(2).arg(pages));
        form.Button4Click();
        form.Button3Click();  // next on the last page stays there
        EXPECT_EQ(form.lblPageCounter->text(), counter.arg(pages).arg(pages));
        form.Button1Click();
        EXPECT_EQ(form.rvpp->currentPage(), 1);
    });
}

TEST_F(PrintingTest, ZoomTexts) {
    setText(QStringLiteral("zoom"));
    preview([&](TfrmPreview& form) {
        // Both limits are inclusive: 10 and 500 are accepted, 9 and 501 refused. The percent sign
        // and surrounding blanks are optional.
        struct Case {
            const char* text;
            int percent;  // 0: the "Scale" message, zoom unchanged
        } cases[] = {{"150", 150}, {"75%", 75}, {"10", 10}, {"500%", 500},  {"9%", 0},
                     {"501", 0},   {"abc", 0},  {"", 0},    {" 200% ", 200}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            // No case asks for 100, so finding 100 afterwards proves that a refused text left the
            // zoom alone.
            form.rvpp->setZoomPercent(100);
            form.cmb->setEditText(QString::fromUtf8(c.text));
            if (c.percent == 0)
                prompts.acknowledge();
            form.cmbExit();
            if (c.percent == 0) {
                EXPECT_EQ(prompts.last().kind, ui::PromptKind::Error);
                EXPECT_EQ(prompts.last().caption, QStringLiteral("Scale"));
                EXPECT_EQ(prompts.last().text, QStringLiteral("Please enter number from 10 to 500"));
                EXPECT_EQ(form.rvpp->zoomPercent(), 100);
            } else {
                EXPECT_EQ(form.rvpp->zoomPercent(), c.percent);
                // An accepted text is rewritten in one form, so "10" becomes "10%".
                EXPECT_EQ(form.cmb->currentText(), QStringLiteral("%1%").arg(c.percent));
            }
        }
        form.cmb->setEditText(QStringLiteral("  Page width "));
        form.cmbExit();
        EXPECT_EQ(form.rvpp->zoomMode(), TRVPrintPreview::ZoomMode::PageWidth);
        // The percentage depends on the size of the form, so the box is compared with the view and
        // not with a fixed number.
        EXPECT_EQ(form.cmb->currentText(), QStringLiteral("%1%").arg(form.rvpp->zoomPercent()));
        form.cmb->setEditText(QStringLiteral("Full page"));
        form.cmbExit();
        EXPECT_EQ(form.rvpp->zoomMode(), TRVPrintPreview::ZoomMode::FullPage);
        // Enter in the box applies the text and goes no further.
        form.cmb->setEditText(QStringLiteral("50"));
        QTest::keyClick(form.cmb, Qt::Key_Return);
        EXPECT_EQ(form.rvpp->zoomPercent(), 50);
        EXPECT_TRUE(form.isVisible() || !form.result());
    });
}

TEST_F(PrintingTest, PrintingFromThePreviewWritesEveryPageToAPdf) {
    lines(150);
    // Deletes the PDF when it goes out of scope, so it must outlive the programs that read it.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("notes.pdf");
    int pages = 0;
    preview([&](TfrmPreview& form) {
        pages = form.rvpp->pageCount();
        ASSERT_GE(pages, 2);
        // The document changed since the preview opened: "打印" takes it again.
        editor->moveCursor(QTextCursor::End);
        editor->insertText(QStringLiteral(" the very end"));
        // Eighty more paragraphs push the page count up, which shows that printing paginated
        // again.
        for (int i = 0; i < 80; ++i)
            editor->insertText(QStringLiteral("\nmore %1").arg(i));
        form.OnChoosePrinter = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        form.btnPrintClick();
        EXPECT_GT(form.rvpp->pageCount(), pages);
        // The checks on the PDF need the new count, not the one from the opening of the preview.
        pages = form.rvpp->pageCount();
        EXPECT_EQ(form.lblPageCounter->text(), QStringLiteral("第1页 共 %1 页").arg(pages));
    });
    const QString info = run("pdfinfo", {pdf});
    // The newline after the number keeps a count of 5 from matching 52.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))))
        << info.toStdString();
    // A4 is 210 mm wide: 210 / 25.4 * 72 is about 595 points.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595"))))
        << "A4 in points: " << info.toStdString();
    // Takes page 1 alone; the final "-" sends the text to standard output.
    const QString first = run("pdftotext", {"-f", "1", "-l", "1", pdf, "-"});
    EXPECT_TRUE(first.contains(QStringLiteral("line 0\n"))) << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("line 149")));
    const QString last =
        run("pdftotext", {"-f", QString::number(pages), "-l", QString::number(pages), pdf, "-"});
    EXPECT_TRUE(last.contains(QStringLiteral("more 79"))) << last.toStdString();
    const QString all = run("pdftotext", {pdf, "-"});
    for (const QString& line : {QStringLiteral("line 75"), QStringLiteral("line 149 the very end")})
        EXPECT_TRUE(all.contains(line)) << line.toStdString();
}

TEST_F(PrintingTest, CancellingThePrintDialogPrintsNothing) {
    setText(QStringLiteral("one page"));
    QTemporaryDir dir;
    preview([&](TfrmPreview& form) {
        form.OnChoosePrinter = [&](QPrinter& printer) {
            // Names a file before refusing, so that printing in spite of the refusal would leave
            // something to find.
            printer.setOutputFileName(dir.filePath("no.pdf"));
            return false;
        };
        form.btnPrintClick();
    });
    EXPECT_FALSE(QFile::exists(dir.filePath("no.pdf")));
}

}  // namespace
